#include "platform/storage/backend/SettingsStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/storage/DataDirectory.h"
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

bool Busy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Changes the store could not take before the game ended (another program
// kept it locked) wait in "settings.db.waiting" for the next start: one line
// per key, "i|f|s KEY-IN-HEX VALUE" (a string value in hex too, a float in
// hexadecimal notation, so every bit comes back).
std::filesystem::path WaitingFile(const std::filesystem::path& file) {
  std::filesystem::path w = file;
  w += ".waiting";
  return w;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += digits[static_cast<unsigned char>(c) & 0xF];
  }
  return out;
}

bool Unhex(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (const char c : hex.substr(i, 2)) {
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out += static_cast<char>(v);
  }
  return true;
}

}  // namespace

std::filesystem::path SettingsStore::FileIn(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

std::unique_ptr<SettingsStore> SettingsStore::InMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore()); }

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& dataDir, bool readOnly) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  std::string error;
  // A link that leads out of the data directory would have SQLite write (or,
  // dangling, create) a database wherever it points.
  const auto inside = PathInside(dataDir, FileIn(dataDir).filename());
  if (!inside) {
    error = inside.Error();
    Log::Error("stored settings: " + error + "; settings are kept in memory for this run only");
    PostStorageNotice("Settings cannot be saved: " + error + ".");
    return store;
  }
  const std::filesystem::path file = *inside;
  std::error_code ec;
  if (readOnly) {
    if (!std::filesystem::exists(file, ec)) return store;
    if (store->OpenFile(file, error, true) != Outcome::ReadOnly) {
      store->Close();
      store->values_.clear();
      Log::Error("stored settings: cannot read " + file.string() + ": " + error);
    }
    store->TakeWaiting(file, false);  // the newest values, read but left where they are
    return store;
  }
  Outcome outcome = store->OpenFile(file, error);
  if (outcome == Outcome::Unreadable) {
    // What the player set is in there, just not readable by us: keep it for a
    // tool or a later version and start afresh, so later runs keep changes.
    // Closing without a checkpoint keeps the log files as they are: the
    // newest values live in the -wal, which a checkpoint would fold into
    // (or a clean close delete beside) a file already damaged.
    if (store->db_ != nullptr) sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
      if (ec) Log::Error("stored settings: cannot keep " + side.string() + " beside " + aside->string() + ": " + ec.message());
    }
    Log::Error("stored settings: " + file.string() + " cannot be read (" + error + "); kept it as " +
               aside->string() + " and started fresh settings");
    PostStorageNotice("Your settings could not be read and were reset. The old file is kept as " + aside->string() +
                      ".");
    error.clear();
    outcome = store->OpenFile(file, error);
  }
  if (outcome == Outcome::Ok || outcome == Outcome::Locked || outcome == Outcome::Unwritable) {
    // What the last run could not write goes in first; it is newer than the file.
    if (const std::size_t n = store->TakeWaiting(file, true); n > 0) {
      store->Flush();
      if (store->pending_.empty()) {
        std::filesystem::remove(WaitingFile(file), ec);
        Log::Info("stored settings: " + std::to_string(n) + " changes the last run left waiting are written");
      }
    }
  }
  switch (outcome) {
    case Outcome::Ok: break;
    case Outcome::Locked:
      store->waiting_ = true;  // said here, not again by the first write that waits
      Log::Error("stored settings: " + file.string() +
                 " is locked by another program; its values are used, changes wait and are retried");
      PostStorageNotice("Settings file " + file.string() +
                        " is locked by another program: changes are kept and saved once it is free.");
      break;
    case Outcome::Unwritable:
      store->failing_ = true;  // said here, not again by the first write that fails
      Log::Error("stored settings: " + file.string() + " cannot be written (" + error +
                 "); its values are used, changes wait and are retried");
      PostStorageNotice("Settings cannot be saved to " + file.string() + " (" + error +
                        "): changes are kept and saved once it works again.");
      break;
    case Outcome::ReadOnly:
      if (!store->notWritable_.empty()) {
        // The file allows writing; something else (a full disk) stopped it.
        Log::Error("stored settings: " + file.string() + " cannot be written (" + store->notWritable_ +
                   "); its values are used, changes are kept for this run only");
        PostStorageNotice("Settings cannot be saved to " + file.string() + " (" + store->notWritable_ +
                          "): changes will not be kept.");
        break;
      }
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
    if (!pending_.empty() && KeepWaiting()) {
      Log::Error("stored settings: " + std::to_string(pending_.size()) + " changes could not be written to " +
                 file_.string() + "; they wait in " + WaitingFile(file_).string() + " for the next start");
    } else if (!pending_.empty()) {
      Log::Error("stored settings: " + std::to_string(pending_.size()) + " changes could not be written to " +
                 file_.string() + (waiting_ ? ": it stayed locked by another program" : ": the writes kept failing"));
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

bool SettingsStore::KeepWaiting() const {
  std::string text;
  for (const auto& [key, value] : pending_) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      text += "i " + Hex(key) + " " + std::to_string(*i) + "\n";
    } else if (const auto* f = std::get_if<float>(&value)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%a", static_cast<double>(*f));
      text += "f " + Hex(key) + " " + buf + "\n";
    } else {
      text += "s " + Hex(key) + " " + Hex(std::get<std::string>(value)) + "\n";
    }
  }
  const std::filesystem::path target = WaitingFile(file_);
  std::filesystem::path temp = target;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::size_t SettingsStore::TakeWaiting(const std::filesystem::path& file, bool queue) {
  const std::filesystem::path waiting = WaitingFile(file);
  std::string text, why;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(waiting, ec))) return 0;
  if (!ReadRegularFile(waiting, 1u << 20, text, why)) {
    Log::Error("stored settings: the changes waiting in " + waiting.string() + " cannot be read (" + why + ")");
    return 0;
  }
  std::size_t taken = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t a = line.find(' '), b = line.find(' ', a == std::string::npos ? a : a + 1);
    if (line.size() < 2 || a != 1 || b == std::string::npos) continue;
    std::string key, str;
    if (!Unhex(std::string_view(line).substr(2, b - 2), key)) continue;
    const std::string v = line.substr(b + 1);
    Value value;
    char* stop = nullptr;
    if (line[0] == 'i') {
      const long long n = std::strtoll(v.c_str(), &stop, 10);
      if (*stop != '\0' || v.empty() || n < std::numeric_limits<std::int32_t>::min() ||
          n > std::numeric_limits<std::int32_t>::max()) continue;
      value = static_cast<std::int32_t>(n);
    } else if (line[0] == 'f') {
      const double d = std::strtod(v.c_str(), &stop);
      if (*stop != '\0' || v.empty()) continue;
      value = static_cast<float>(d);
    } else if (line[0] == 's' && Unhex(v, str)) {
      value = std::move(str);
    } else {
      continue;
    }
    values_.insert_or_assign(key, value);
    if (queue) pending_.insert_or_assign(std::move(key), std::move(value));
    ++taken;
  }
  return taken;
}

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
  // Its log files too: SQLite reads them as it opens, and a FIFO there
  // would block that read for good.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file;
    side += suffix;
    const auto sideStatus = std::filesystem::symlink_status(side, ec);
    if (std::filesystem::exists(sideStatus) && !std::filesystem::is_regular_file(sideStatus)) {
      error = side.filename().string() + " is not a regular file";
      return Outcome::Failed;
    }
  }
  // Nothing the game writes comes near this; a bigger file is not ours.
  constexpr std::uintmax_t kMaxBytes = 64u << 20;
  if (existed && std::filesystem::file_size(file, ec) > kMaxBytes) {
    error = "the file is more than " + std::to_string(kMaxBytes) + " bytes";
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
  // Start-up waits a moment for another program's lock, not a long stall:
  // a store that stays locked is read as it is and written once it is free.
  sqlite3_busy_timeout(db_, 200);

  // Look before changing anything: a database that holds anything but our one
  // table is someone else's, and is left exactly as it was found.
  Shape shape = Shape::Empty;
  rc = ReadShape(shape, error);
  const bool locked = (rc & 0xFF) == SQLITE_BUSY && !inspect;
  if (rc != SQLITE_OK && !IsDamage(rc) && existed) {
    // A read-only write-ahead-log database whose side files cannot be made,
    // or one another program holds locked: read it as a file nobody changes
    // while we look.
    const std::string why = error;
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(FileUri(file).c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      std::swap(db_, reader);
      rc = ReadShape(shape, error);
      if (rc == SQLITE_OK && shape == Shape::Ours) rc = ReadValues(error);
      std::swap(db_, reader);
    }
    sqlite3_close(reader);
    if (rc != SQLITE_OK) return IsDamage(rc) ? Outcome::Unreadable : Outcome::Failed;
    if (shape == Shape::Foreign) {
      error = "it is a database of another program (it holds other tables)";
      return Outcome::Foreign;
    }
    if (locked) {
      // Kept open read-write: the writes queue and go in once it is free.
      sqlite3_busy_timeout(db_, 0);
      return Outcome::Locked;
    }
    readOnly_ = true;
    if (::access(file.c_str(), W_OK) == 0) notWritable_ = why;
    sqlite3_close(db_);
    db_ = nullptr;
    return Outcome::ReadOnly;
  }
  if (rc != SQLITE_OK) return IsDamage(rc) ? Outcome::Unreadable : Outcome::Failed;
  if (shape == Shape::Foreign) {
    error = "it is a database of another program (it holds other tables)";
    return Outcome::Foreign;
  }
  readOnly_ = inspect || sqlite3_db_readonly(db_, "main") == 1;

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
  if ((rc = Prepare(error)) != SQLITE_OK) {
    if (IsDamage(rc)) return Outcome::Unreadable;
    // A full disk, or a lock taken since the look: the values are read, and
    // writes wait and are retried (the first of them prepares the file).
    return Busy(rc) ? Outcome::Locked : Outcome::Unwritable;
  }
  return Outcome::Ok;
}

// Switches a file we may write to the write-ahead log and makes our table
// (once per open; a store found locked does it with its first write).
int SettingsStore::Prepare(std::string& error) {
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
  int rc = SQLITE_OK;
  {
    Statement st;
    if ((rc = sqlite3_prepare_v2(db_, kJournalMode, -1, &st.stmt, nullptr)) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return rc;
    }
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) {
      error = sqlite3_errmsg(db_);
      return rc;
    }
    mode = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
  }
  for (const char* sql : {mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", kSchema}) {
    if ((rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return rc;
    }
  }
  if ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK) error = sqlite3_errmsg(db_);
  return rc;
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

// All of `changes` in one transaction, or none; the SQLite result.
int SettingsStore::Commit(const std::map<std::string, Value, std::less<>>& changes, std::string& error) {
  int rc = upsert_ == nullptr ? Prepare(error) : SQLITE_OK;
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return rc;
  }
  for (const auto& [key, value] : changes) {
    if ((rc = Upsert(key, value)) != SQLITE_DONE) break;
  }
  if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return rc;
}

// Writes every waiting change in one transaction, or none. Whatever keeps
// them out (another program's lock, a full disk) keeps them waiting for the
// next write or retry; the player is told once, and the values still read
// back for the rest of the run.
void SettingsStore::Flush() {
  std::string error;
  const int rc = Commit(pending_, error);
  if (rc == SQLITE_OK) {
    if (waiting_ || failing_) Log::Info("stored settings: the waiting changes are written to " + file_.string());
    waiting_ = failing_ = false;
    pending_.clear();
    return;
  }
  if (Busy(rc)) {
    if (!waiting_) {
      Log::Error("stored settings: " + file_.string() + " is locked by another program; changes wait and are retried");
      PostStorageNotice("Settings file " + file_.string() +
                        " is locked by another program: changes are kept and saved once it is free.");
    }
    waiting_ = true;
    return;
  }
  if (!failing_) {
    Log::Error("stored settings: cannot write " + std::to_string(pending_.size()) + " changes to " + file_.string() +
               ": " + error + "; they wait and are retried");
    PostStorageNotice("Settings cannot be saved to " + file_.string() + " (" + error +
                      "): changes are kept and saved once it works again.");
  }
  failing_ = true;
}

bool SettingsStore::WriteNow(const std::vector<Entry>& changes) {
  if (db_ == nullptr) {
    for (const Entry& e : changes) values_.insert_or_assign(e.key, e.value);
    return true;
  }
  // What waits goes first, so nothing lands out of order.
  if (!pending_.empty()) Flush();
  if (!pending_.empty()) return false;
  std::map<std::string, Value, std::less<>> batch;
  for (const Entry& e : changes) batch.insert_or_assign(e.key, e.value);
  std::string error;
  if (const int rc = Commit(batch, error); rc != SQLITE_OK) {
    Log::Error("stored settings: " + std::to_string(batch.size()) + " changes that belong together could not be written to " +
               file_.string() + ": " + error);
    return false;
  }
  for (auto& [key, value] : batch) values_.insert_or_assign(key, std::move(value));
  return true;
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, value});
  return out;
}

}  // namespace hc
