#pragma once

// A persistent key-value store of 32-bit ints, floats and strings in one SQLite
// file. Every write is its own committed transaction, so it is seen by the next
// read at once and is still there when the process is killed right after it
// (write-ahead log; the OS keeps what was written even when we die). Keys are
// case-sensitive. A value stored under one type reads as the caller's default
// under another. Reads come from an in-memory copy, so per-frame reads cost no
// disk access.
//
// A store that cannot be opened (unwritable directory, a file that is not a
// settings database) is reported once and keeps its values in memory for this
// run; the file found there is never overwritten.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hc {

class SettingsStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // The store's file inside a data directory.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);
  // Opens or creates FileIn(dataDir). Never null; see IsPersistent().
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dataDir);
  // A store that forgets everything at exit.
  static std::unique_ptr<SettingsStore> InMemory();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();

  // False when the values live in memory only (opening failed, or InMemory()).
  bool IsPersistent() const { return db_ != nullptr; }
  // Empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Every key and value, sorted by key (for dumps and tools).
  std::vector<Entry> Entries() const;

 private:
  SettingsStore() = default;
  bool OpenFile(const std::filesystem::path& file, std::string& error);
  void Close();
  void Write(std::string_view key, Value value);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace hc
