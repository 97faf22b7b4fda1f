#include "platform/storage/StoredSettings.h"

#include "platform/core/Log.h"

namespace hc {

namespace {
std::unique_ptr<SettingsStore>& Slot() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}
}  // namespace

SettingsStore& StoredSettings::Open(const std::filesystem::path& dataDir, bool readOnly) {
  Slot().reset();  // the old file is closed before the new one opens, in case they are the same
  Slot() = SettingsStore::Open(dataDir, readOnly);
  return *Slot();
}

SettingsStore& StoredSettings::UseInMemory() {
  Slot() = SettingsStore::InMemory();
  return *Slot();
}

void StoredSettings::Close() { Slot().reset(); }

SettingsStore& StoredSettings::Current() {
  if (!Slot()) {
    Log::Info("stored settings used before being opened; keeping them in memory");
    Slot() = SettingsStore::InMemory();
  }
  return *Slot();
}

std::unique_ptr<SettingsStore> StoredSettings::Exchange(std::unique_ptr<SettingsStore> store) {
  std::swap(Slot(), store);
  return store;
}

std::int32_t StoredSettings::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Current().GetInt(key, defaultValue);
}
std::int32_t StoredSettings::GetInt(std::string_view key) { return Current().GetInt(key, 0); }
float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
  return Current().GetFloat(key, defaultValue);
}
float StoredSettings::GetFloat(std::string_view key) { return Current().GetFloat(key, 0.0f); }
std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
  return Current().GetString(key, defaultValue);
}
void StoredSettings::SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
void StoredSettings::SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
void StoredSettings::SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
bool StoredSettings::WriteNow(const std::vector<SettingsStore::Entry>& changes) { return Current().WriteNow(changes); }

}  // namespace hc
