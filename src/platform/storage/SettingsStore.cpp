/*
 * Keeps typed settings in the map values_, backed by an SQLite table. OpenFile loads the whole
 * table once, after which getters read only the map, and Write sends each change to the database
 * and then to the map. A store without a database handle runs the same code and merely skips the
 * SQL, which is how both InMemory and a failed Open work. Stored types are strict: a value read as
 * another type gives the caller's default.
 */
#include "platform/storage/SettingsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace hc {

namespace {

// STRICT with an ANY column keeps each value's own storage class, so an int
// stays an int and a float a float; that class is the value's type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";
// Replaces the value of an existing key in place. As the column is ANY, the new value may also
// have a different type.
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

// Finalizes on every way out of a scope, including early error returns; finalizing a null
// statement does nothing.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // The message is copied into the string before it is freed, and the connection's own error text
  // stands in when there is none.
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace

std::filesystem::path SettingsStore::FileIn(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

std::unique_ptr<SettingsStore> SettingsStore::InMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore()); }

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& dataDir) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  const std::filesystem::path file = FileIn(dataDir);
  std::string error;
  // Failure still yields a usable store. Close drops the handle, so later writes stay in memory,
  // and clearing values_ removes rows loaded before the error, so a partly read table is never
  // served.
  if (!store->OpenFile(file, error)) {
    store->Close();
    store->values_.clear();
    Log::Error("stored settings: cannot open " + file.string() + ": " + error +
                                           "; settings are kept in memory for this run only");
  }
  return store;
}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
  // Finalized before the close, because sqlite3_close refuses to close a connection that still has
  // open statements. Resetting the pointers lets the destructor call this again after a failed
  // Open.
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
  file_.clear();
}

bool SettingsStore::OpenFile(const std::filesystem::path& file, std::string& error) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails; it supplies the message here and
    // is released by Close in Open.
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    return false;
  }
  file_ = file;
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // The write-ahead log with NORMAL sync commits by appending to the log, which
  // survives the death of the process (the kernel holds the bytes) without an
  // fsync per coin picked up. Where the log is unavailable, full sync instead.
  std::string mode;
  {
    Statement st;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st.stmt, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return false;
    }
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_ROW) {
      mode = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    } else {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  if (!Exec(db_, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", error)) return false;
  if (!Exec(db_, kSchema, error)) return false;
  // Prepared after the schema, since the table must exist by then, and kept until Close for Write
  // to reuse.
  if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }

  Statement all;
  if (sqlite3_prepare_v2(db_, kSelectAll, -1, &all.stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  int rc = 0;
  while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
    // Taking the length from SQLite keeps any zero bytes inside the key; values of type text are
    // read the same way below.
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(all.stmt, 0)));
    switch (sqlite3_column_type(all.stmt, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(all.stmt, 1);
        // Only this store writes the file; a value outside 32 bits was put
        // there by someone else and is skipped, so it reads as the default.
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
          values_[std::move(key)] = static_cast<std::int32_t>(v);
        }
        break;
      }
      // Write widens floats to double, which is exact, so narrowing here returns the same float.
      case SQLITE_FLOAT: values_[std::move(key)] = static_cast<float>(sqlite3_column_double(all.stmt, 1)); break;
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 1));
        values_[std::move(key)] =
            std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(all.stmt, 1)));
        break;
      }
      default: break;  // blobs are not ours
    }
  }
  // The loop ends on any result but a row. Only SQLITE_DONE means the table was read to its end;
  // anything else fails the open.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

// No conversion takes place: a key holding the float 3.0 gives defaultValue here, just as a
// missing key does. GetFloat and GetString follow the same rule.
std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Write(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Write(key, value); }
// Copies the text, so the stored Value owns it and does not depend on the caller's buffer.
void SettingsStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

// Tries the database first, then updates the map whether or not that succeeded, so getters always
// see the latest value during the run.
void SettingsStore::Write(std::string_view key, Value value) {
  if (db_ != nullptr) {
    // The view need not end in a zero byte, hence the explicit length; SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int64(upsert_, 2, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // NaN cannot be stored in SQLite (it becomes NULL); keep it in memory only.
      if (std::isnan(*f)) {
        // Leaves before the step, so nothing is written. The key bound above may stay, because the
        // next call binds both parameters anew.
        sqlite3_reset(upsert_);
        Log::Error("stored settings: not storing NaN under '" + std::string(key) + "'");
        values_.insert_or_assign(std::string(key), std::move(value));
        return;
      }
      sqlite3_bind_double(upsert_, 2, static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(upsert_);
    // A stepped statement must be reset before it can be bound again, so this happens on failure
    // too; rc was saved beforehand. Clearing the bindings then releases SQLite's copies of the key
    // and text.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
      // The value still reads back for the rest of the run.
      Log::Error("stored settings: cannot write '" + std::string(key) + "' to " +
                                             file_.string() + ": " + sqlite3_errmsg(db_));
    }
  }
  // The value is moved only now, because the pointers and references used for binding above look
  // into it.
  values_.insert_or_assign(std::string(key), std::move(value));
}

// Returns copies, so later writes do not change a list already handed out.
std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, value});
  return out;
}

}  // namespace hc
