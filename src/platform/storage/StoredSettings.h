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
#include <vector>

#include "platform/storage/SettingsEntry.h"

namespace hc {

class SettingsStore;

// Closes a store it is handed; lets code outside the storage folder hold a
// store without seeing its insides.
struct SettingsStoreCloser {
  void operator()(SettingsStore* store) const;
};
// A store set aside, open as it was, until it is put back or dropped.
using AsideSettings = std::unique_ptr<SettingsStore, SettingsStoreCloser>;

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
  static bool WriteNow(const std::vector<SettingsEntry>& changes);
  // Every stored key and value, in key order.
  static std::vector<SettingsEntry> Entries();
  // Tries the writes a locked or failing file held back once more; true when
  // none is left (see SettingsStore::RetryPending).
  static bool RetryPending();

  // Makes an in-memory store holding `entries` the current one, so what a
  // run changes goes nowhere, and hands back the store that was current.
  static AsideSettings PlayOnCopy(const std::vector<SettingsEntry>& entries);
  // Makes `store` (from PlayOnCopy) the current one again; the copy is dropped.
  static void PutBack(AsideSettings store);

  // The settings file in `dataDir`, whether or not it exists.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);
  // The entries of the store in `dataDir`, read without opening it for the
  // game or creating anything; false with the reason in `error` when it
  // cannot be read (see SettingsStore::Inspect).
  static bool Inspect(const std::filesystem::path& dataDir, std::vector<SettingsEntry>& entries, std::string& error);
};

}  // namespace hc
