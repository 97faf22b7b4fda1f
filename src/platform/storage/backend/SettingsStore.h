#pragma once

// A persistent key-value store of 32-bit ints, floats and strings in one SQLite
// file. Every write is its own committed transaction, so it is seen by the next
// read at once and is still there when the process is killed right after it
// (write-ahead log; the OS keeps what was written even when we die). Keys are
// case-sensitive. A value stored under one type reads as the caller's default
// under another. Reads come from an in-memory copy, so per-frame reads cost no
// disk access.
//
// Opening looks before it changes anything:
// - a file SQLite cannot read (damaged, or not a database at all) is kept
//   aside as settings.db.unreadable (-2, -3, ...) and a fresh store started;
// - a read-only file gives its values, and changes live for this run only;
// - a database of another program (other tables, another `settings` table)
//   and a place where no file can be made are left untouched, the values kept
//   in memory for this run.
// Each is logged once and posted as a storage notice for the player.
//
// A write never waits: while another program holds the file locked, changes
// queue (the latest value per key) and go in with the next write or
// RetryPending(); at exit the store waits a little longer, and what is still
// waiting is kept beside the file and written at the next start.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/storage/SettingsEntry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hc {

class SettingsStore {
 public:
  using Value = SettingsValue;
  using Entry = SettingsEntry;

  // The store's file inside a data directory.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);
  // Opens or creates FileIn(dataDir). Never null; see IsPersistent(). With
  // `readOnly` (a data directory the game may not write), the file is only
  // read: nothing is created, changed or moved, and changes live for the run.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dataDir, bool readOnly = false);
  // Reads FileIn(dataDir) without changing, creating or moving anything (for
  // tools); null with `error` when it cannot be read.
  static std::unique_ptr<SettingsStore> Inspect(const std::filesystem::path& dataDir, std::string& error);
  // A store that forgets everything at exit.
  static std::unique_ptr<SettingsStore> InMemory();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();

  // False when changes live in memory only (opening failed, a read-only file,
  // or InMemory()).
  bool IsPersistent() const { return db_ != nullptr; }
  // The values came from a file that cannot be written.
  bool IsReadOnly() const { return readOnly_; }
  // Writes another program's lock keeps waiting; tries them again without
  // waiting. True when nothing is left waiting. Called once a frame.
  bool RetryPending();
  std::size_t PendingWrites() const { return pending_.size(); }
  // Writes all of `changes` in one transaction now, for changes that must
  // land together or not at all (a purchase and its price). False when the
  // file cannot take them now (locked, full): then nothing changes, in
  // memory or in the file. A store that keeps changes in memory takes them.
  bool WriteNow(const std::vector<Entry>& changes);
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
  enum class Outcome { Ok, ReadOnly, Locked, Unwritable, Unreadable, Foreign, Failed };
  enum class Shape { Empty, Ours, Foreign };

  SettingsStore() = default;
  Outcome OpenFile(const std::filesystem::path& file, std::string& error, bool inspect = false);
  Outcome Fail(std::string& error, int rc);
  int ReadShape(Shape& shape, std::string& error);
  int ReadValues(std::string& error);
  void Close();
  void Write(std::string_view key, Value value);
  int Upsert(const std::string& key, const Value& value);
  void Flush();
  // The waiting changes into "<file>.waiting" for the next start (see the .cpp).
  bool KeepWaiting() const;
  // Reads "<file>.waiting" into the values (and, with `queue`, the writes
  // that wait); how many it held.
  std::size_t TakeWaiting(const std::filesystem::path& file, bool queue);
  int Prepare(std::string& error);
  int Commit(const std::map<std::string, Value, std::less<>>& changes, std::string& error);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::filesystem::path file_;
  bool readOnly_ = false;
  bool waiting_ = false;  // the last flush found the file locked
  bool failing_ = false;  // the last flush failed for another reason (a full disk)
  std::string notWritable_;  // why a file that allows writing was read only (empty: it is read-only)
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> pending_;  // written to values_, not yet to the file
};

}  // namespace hc
