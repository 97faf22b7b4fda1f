/*
 * Keeps one settings store for the whole process and forwards the static calls to it. Reads and
 * writes go through Current, which fills an empty slot with an in-memory store, so they always
 * have one to work on. The other calls replace, empty or swap the slot, and a reference handed out
 * earlier dies with the store it names. PlayOnCopy and PutBack are a pair built on Exchange: the
 * first sets the current store aside, the second restores it.
 */
#include "platform/storage/StoredSettings.h"

#include "platform/core/Log.h"
#include "platform/storage/backend/SettingsStore.h"

#include <type_traits>
#include <variant>

namespace hc {

namespace {
// Built on first use, so it is ready even for code that runs during static initialisation.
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
  // Also true after Close or after a null store was exchanged in, so the line is logged again each
  // time an emptied slot is used.
  if (!Slot()) {
    Log::Info("stored settings used before being opened; keeping them in memory");
    Slot() = SettingsStore::InMemory();
  }
  return *Slot();
}

// Swaps as is, without going through Current: the result is null when nothing was open, and
// passing null leaves the slot empty.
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
bool StoredSettings::WriteNow(const std::vector<SettingsEntry>& changes) { return Current().WriteNow(changes); }
std::vector<SettingsEntry> StoredSettings::Entries() { return Current().Entries(); }
bool StoredSettings::RetryPending() { return Current().RetryPending(); }

// The delete sits here because the store's full type is known in this file, while the header only
// declares its name.
void SettingsStoreCloser::operator()(SettingsStore* store) const { delete store; }

AsideSettings StoredSettings::PlayOnCopy(const std::vector<SettingsEntry>& entries) {
  auto copy = SettingsStore::InMemory();
  for (const SettingsEntry& e : entries) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // Choosing the setter by the held type keeps an int an int and a float a float in the
          // copy.
          if constexpr (std::is_same_v<T, std::int32_t>) copy->SetInt(e.key, v);
          else if constexpr (std::is_same_v<T, float>) copy->SetFloat(e.key, v);
          else copy->SetString(e.key, v);
        },
        e.value);
  }
  // The copy is complete before it becomes current. Ownership passes through a raw pointer because
  // the two unique_ptr types have different deleters.
  return AsideSettings(Exchange(std::move(copy)).release());
}

// The store that Exchange returns is a temporary, so the copy is destroyed at the end of this
// statement.
void StoredSettings::PutBack(AsideSettings store) { Exchange(std::unique_ptr<SettingsStore>(store.release())); }

std::filesystem::path StoredSettings::FileIn(const std::filesystem::path& dataDir) {
  return SettingsStore::FileIn(dataDir);
}

bool StoredSettings::Inspect(const std::filesystem::path& dataDir, std::vector<SettingsEntry>& entries,
                             std::string& error) {
  // Works on a store of its own and leaves the current one alone. On failure `entries` keeps what
  // it held; on success its contents are replaced, not added to.
  const auto store = SettingsStore::Inspect(dataDir, error);
  if (!store) return false;
  entries = store->Entries();
  return true;
}

}  // namespace hc
