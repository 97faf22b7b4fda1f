#pragma once

// The process-wide stored settings the game reads and writes by key
// (StoredSettings::GetInt("coin", 0), StoredSettings::SetInt("coin", n)). The app
// opens the store under the data directory at start-up; a test points it at a
// temporary directory or uses the in-memory store. Used before anything was
// opened, it starts an in-memory store (said once in the log), so code under
// test never writes into a player's real settings by accident. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/backend/SettingsStore.h"

namespace hc {

class StoredSettings {
 public:
  // Replaces the current store with the one in `dataDir` (see SettingsStore::Open).
  static SettingsStore& Open(const std::filesystem::path& dataDir, bool readOnly = false);
  // Replaces the current store with an empty in-memory one.
  static SettingsStore& UseInMemory();
  // Closes the current store; the next use starts an in-memory one.
  static void Close();
  static SettingsStore& Current();
  // Puts `store` in the current one's place and hands back the one that was
  // there, open as it was (a replay plays on a copy and gives it back).
  static std::unique_ptr<SettingsStore> Exchange(std::unique_ptr<SettingsStore> store);

  // An integer, or `defaultValue` when the key is absent or holds another type.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
  // An integer, or 0 when the key is absent or holds another type.
  static std::int32_t GetInt(std::string_view key);
  static float GetFloat(std::string_view key, float defaultValue);
  static float GetFloat(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // All of `changes` at once or none of them (see SettingsStore::WriteNow).
  static bool WriteNow(const std::vector<SettingsStore::Entry>& changes);
};

}  // namespace hc
