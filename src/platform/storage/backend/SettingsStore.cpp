#include "platform/storage/backend/SettingsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/storage/FileAside.h"
#include "platform/storage/StorageNotices.h"

namespace hc {

namespace {

// STRICT with an ANY column keeps each value's own storage class, so an int
// stays an int and a float a float; that class is the value's type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";
// How SQLite keeps kSchema in sqlite_master.
constexpr const char* kStoredSchema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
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
  Outcome outcome = store->OpenFile(file, error);
  if (outcome == Outcome::Unreadable) {
    // What the player set is in there, just not readable by us: keep it for a
    // tool or a later version and start afresh, so later runs keep changes.
    store->Close();
    store->values_.clear();
    const auto aside = MoveAsideUnreadable(file);
    if (!aside) {
      Log::Error("stored settings: " + file.string() + " cannot be read (" + error + ") nor moved aside (" +
                 aside.Error() + "); settings are kept in memory for this run only");
      PostStorageNotice("Settings cannot be saved: " + file.string() + " is damaged and cannot be moved aside.");
      return store;
    }
    // Its log files belong to it; a fresh store must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
      std::filesystem::path side = file;
      side += suffix;
      std::filesystem::path sideAside = *aside;
      sideAside += suffix;
      std::error_code ec;
      if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
    }
    Log::Error("stored settings: " + file.string() + " cannot be read (" + error + "); kept it as " +
               aside->string() + " and started fresh settings");
    PostStorageNotice("Your settings could not be read and were reset. The old file is kept as " + aside->string() +
                      ".");
    error.clear();
    outcome = store->OpenFile(file, error);
  }
  switch (outcome) {
    case Outcome::Ok: break;
    case Outcome::ReadOnly:
      Log::Error("stored settings: " + file.string() + " is read-only; its values are used, changes are kept for this run only");
      PostStorageNotice("Settings file " + file.string() + " is read-only: changes will not be kept.");
      break;
    default:
      store->Close();
      store->values_.clear();
      Log::Error("stored settings: cannot open " + file.string() + ": " + error +
                 "; settings are kept in memory for this run only");
      PostStorageNotice("Settings cannot be saved in " + file.string() + ": " + error + ".");
      break;
  }
  return store;
}

SettingsStore::~SettingsStore() {
  if (db_ != nullptr && !pending_.empty()) {
    // Leaving is no frame: wait a little for the lock before giving up.
    sqlite3_busy_timeout(db_, 2000);
    Flush();
    if (!pending_.empty()) {
      Log::Error("stored settings: " + std::to_string(pending_.size()) + " changes could not be written to " +
                 file_.string() + ": it stayed locked by another program");
    }
  }
  Close();
}

void SettingsStore::Close() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
  file_.clear();
  readOnly_ = false;
  pending_.clear();
}

namespace {

bool IsDamage(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// A path as an SQLite file: URI (only '%', '?' and '#' need escaping there).
std::string FileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(c >> 4) & 0xF];
      uri += hex[c & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

SettingsStore::Outcome SettingsStore::Fail(std::string& error, int rc) {
  error = db_ ? sqlite3_errmsg(db_) : "out of memory";
  return IsDamage(rc) ? Outcome::Unreadable : Outcome::Failed;
}

std::unique_ptr<SettingsStore> SettingsStore::Inspect(const std::filesystem::path& dataDir, std::string& error) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  const Outcome outcome = store->OpenFile(FileIn(dataDir), error, true);
  if (outcome == Outcome::Foreign || outcome == Outcome::Unreadable || outcome == Outcome::Failed) return nullptr;
  store->Close();
  return store;
}

SettingsStore::Outcome SettingsStore::OpenFile(const std::filesystem::path& file, std::string& error, bool inspect) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  const bool existed = std::filesystem::exists(status);
  if (existed && !std::filesystem::is_regular_file(status)) {
    // A FIFO would block the read, a directory is nobody's settings.
    error = "not a regular file";
    return Outcome::Failed;
  }
  // Opened read-write where the file allows it, read-only where it does not.
  if (inspect && !existed) {
    error = "no such file";
    return Outcome::Failed;
  }
  const int flags = inspect ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return Fail(error, rc);
  file_ = file;
  // Start-up may wait a moment for another program's lock; frames never do.
  sqlite3_busy_timeout(db_, 2000);

  // Look before changing anything: a database that holds anything but our one
  // table is someone else's, and is left exactly as it was found.
  Shape shape = Shape::Empty;
  rc = ReadShape(shape, error);
  if (rc != SQLITE_OK && !IsDamage(rc) && existed) {
    // A read-only write-ahead-log database whose side files cannot be made:
    // read it as a file nobody changes while we look.
    sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(FileUri(file).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      rc = ReadShape(shape, error);
    }
  }
  if (rc != SQLITE_OK) return IsDamage(rc) ? Outcome::Unreadable : Outcome::Failed;
  if (shape == Shape::Foreign) {
    error = "it is a database of another program (it holds other tables)";
    return Outcome::Foreign;
  }
  readOnly_ = inspect || sqlite3_db_readonly(db_, "main") == 1;

  if (!readOnly_) {
    // The write-ahead log with NORMAL sync commits by appending to the log, which
    // survives the death of the process (the kernel holds the bytes) without an
    // fsync per coin picked up. Where the log is unavailable, full sync instead.
#ifdef __EMSCRIPTEN__
    // In the browser nothing outlives the page but what a sync put into
    // IndexedDB, one transaction for the whole directory: a commit's sync
    // stores it whole or not at all. A journal file would be stored still hot
    // by that sync (its removal comes after) and roll the commit back on the
    // next visit, so the journal stays in memory.
    constexpr const char* kJournalMode = "PRAGMA journal_mode=MEMORY";
#else
    constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
#endif
    std::string mode;
    {
      Statement st;
      if ((rc = sqlite3_prepare_v2(db_, kJournalMode, -1, &st.stmt, nullptr)) != SQLITE_OK) {
        return Fail(error, rc);
      }
      rc = sqlite3_step(st.stmt);
      if (rc != SQLITE_ROW) return Fail(error, rc);
      mode = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    }
    if (!Exec(db_, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", error)) {
      return Outcome::Failed;
    }
    if (!Exec(db_, kSchema, error)) return Outcome::Failed;
    if ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK) return Fail(error, rc);
  }
  if (shape == Shape::Ours) {
    rc = ReadValues(error);
    if (rc != SQLITE_OK) return IsDamage(rc) ? Outcome::Unreadable : Outcome::Failed;
  }
  if (readOnly_) {
    // Nothing more will be read or written through it.
    sqlite3_close(db_);
    db_ = nullptr;
    return Outcome::ReadOnly;
  }
  // Writes from here on never wait: a locked file queues them (see Write).
  sqlite3_busy_timeout(db_, 0);
  return Outcome::Ok;
}

int SettingsStore::ReadShape(Shape& shape, std::string& error) {
  Statement st;
  int rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_master", -1, &st.stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return rc;
  }
  shape = Shape::Empty;
  bool foreign = false;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    const auto text = [&](int col) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, col));
      return std::string(t ? t : "");
    };
    const std::string type = text(0), name = text(1), sql = text(2);
    if (type == "table" && name == "settings" && sql == kStoredSchema) {
      shape = Shape::Ours;
    } else if (!(type == "index" && name == "sqlite_autoindex_settings_1")) {
      foreign = true;
    }
  }
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return rc;
  }
  if (foreign) shape = Shape::Foreign;
  return SQLITE_OK;
}

int SettingsStore::ReadValues(std::string& error) {
  Statement all;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &all.stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return rc;
  }
  while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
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
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return rc;
  }
  return SQLITE_OK;
}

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
void SettingsStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

void SettingsStore::Write(std::string_view key, Value value) {
  // NaN cannot be stored in SQLite (it becomes NULL); keep it in memory only.
  if (const auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
    if (db_ != nullptr) Log::Error("stored settings: not storing NaN under '" + std::string(key) + "'");
    values_.insert_or_assign(std::string(key), std::move(value));
    return;
  }
  values_.insert_or_assign(std::string(key), value);
  if (db_ == nullptr) return;
  pending_.insert_or_assign(std::string(key), std::move(value));
  Flush();
}

bool SettingsStore::RetryPending() {
  if (db_ == nullptr || pending_.empty()) return true;
  Flush();
  return pending_.empty();
}

int SettingsStore::Upsert(const std::string& key, const Value& value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_int64(upsert_, 2, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(upsert_, 2, static_cast<double>(*f));
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc;
}

// Writes every waiting change in one transaction, or none. A file another
// program holds locked keeps them waiting for the next write or retry; any
// other failure is logged and drops them (the values still read back for the
// rest of the run).
void SettingsStore::Flush() {
  const auto busy = [](int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; };
  std::string error;
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    for (const auto& [key, value] : pending_) {
      if ((rc = Upsert(key, value)) != SQLITE_DONE) break;
    }
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  } else {
    error = sqlite3_errmsg(db_);
  }
  if (rc == SQLITE_OK) {
    if (waiting_) Log::Info("stored settings: " + file_.string() + " is free again; the waiting changes are written");
    waiting_ = false;
    pending_.clear();
    return;
  }
  if (busy(rc)) {
    if (!waiting_) {
      Log::Error("stored settings: " + file_.string() + " is locked by another program; changes wait and are retried");
    }
    waiting_ = true;
    return;
  }
  Log::Error("stored settings: cannot write " + std::to_string(pending_.size()) + " changes to " + file_.string() +
             ": " + error);
  pending_.clear();
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, value});
  return out;
}

}  // namespace hc
