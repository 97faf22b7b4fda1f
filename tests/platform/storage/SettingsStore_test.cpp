#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "TempDir.h"
#include "platform/storage/backend/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageNotices.h"
#include "platform/storage/StoredSettings.h"

namespace hc {
namespace {

using test::TempDir;

// Reads the log of the whole process, so a count means something only after a Log::Clear() at the
// right moment.
std::vector<std::string> LoggedErrors() {
  std::vector<std::string> out;
  for (const LogEntry& e : Log::Entries()) {
    if (e.level == LogLevel::Error) out.push_back(e.line);
  }
  return out;
}

// Binary mode keeps the bytes as they are, since callers compare whole files. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SettingsStore, KeepsEveryTypeAcrossReopen) {
  TempDir dir;
  {
    auto store = SettingsStore::Open(dir.path());
    ASSERT_TRUE(store->IsPersistent());
    // The smallest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus sign applies.
    store->SetInt("coin", -2147483647 - 1);
    store->SetFloat("cash", 0.1f);
    store->SetString("name", "Mittens \xF0\x9F\x90\x88");
    store->SetInt("sound", 1);
    store->SetInt("sound", 0);  // last write wins
    EXPECT_EQ(store->GetInt("coin", 5), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("cash", 5.0f), 0.1f);
    EXPECT_EQ(store->GetString("name"), "Mittens \xF0\x9F\x90\x88");
  }
  // The first store has been closed by its scope, so these values can come only from the file.
  auto again = SettingsStore::Open(dir.path());
  ASSERT_TRUE(again->IsPersistent());
  EXPECT_EQ(again->GetInt("coin", 5), -2147483647 - 1);
  EXPECT_EQ(again->GetFloat("cash", 5.0f), 0.1f);
  EXPECT_EQ(again->GetString("name"), "Mittens \xF0\x9F\x90\x88");
  // The default of 1 differs from the stored 0, so a lost key could not pass as a kept one.
  EXPECT_EQ(again->GetInt("sound", 1), 0);
  const auto entries = again->Entries();
  // Five writes but four entries, because the second write to "sound" replaced the first.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.front().key, "cash");  // sorted by key
}

TEST(SettingsStore, ReadsTheDefaultForAbsentKeysOtherTypesAndOtherCase) {
  auto store = SettingsStore::InMemory();
  store->SetInt("coin", 15);
  store->SetFloat("cash", 2.5f);
  store->SetString("label", "x");
  store->SetInt("retyped", 3);
  store->SetFloat("retyped", 4.5f);  // a write may change a key's type
  EXPECT_EQ(store->GetInt("coin"), 15);
  EXPECT_EQ(store->GetInt("Coin", 7), 7);
  EXPECT_EQ(store->GetInt("COIN"), 0);
  EXPECT_EQ(store->GetInt("cash", 9), 9);
  EXPECT_EQ(store->GetInt("label", 9), 9);
  // Nothing is converted between types: the integer 15 read as a float gives the caller's default,
  // not 15.0.
  EXPECT_EQ(store->GetFloat("coin", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("coin", "d"), "d");
  // Changing the type replaces the old value, so the integer 3 is gone and the default comes back.
  EXPECT_EQ(store->GetInt("retyped", -1), -1);
  EXPECT_EQ(store->GetFloat("retyped"), 4.5f);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
}

// A player who picks up a coin and has the game killed at that very moment
// still has the coin next time.
TEST(SettingsStore, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
  TempDir dir;
  // The temporary store is closed at the end of this statement, so no open SQLite connection is
  // carried across the fork.
  SettingsStore::Open(dir.path())->SetInt("coin", 10);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("coin", 15);
    store->SetString("last", "kill");
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save anything
    // late.
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Confirms that the signal ended the child; after a normal exit the values below would prove
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  auto store = SettingsStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("coin"), 15);
  EXPECT_EQ(store->GetString("last"), "kill");
}

TEST(SettingsStore, AStoreThatCannotBeMadeLogsOneErrorAndKeepsValuesInMemory) {
  TempDir dir;
  // A regular file stands where the directory should be, so no settings file can be created
  // beneath it, whatever the user's rights.
  const auto notADir = dir.path() / "file";
  std::ofstream(notADir) << "x";
  Log::Clear();
  TakeStorageNotices();
  auto store = SettingsStore::Open(notADir);
  EXPECT_FALSE(store->IsPersistent());
  auto errors = LoggedErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot open " + SettingsStore::FileIn(notADir).string()), std::string::npos) << errors[0];
  store->SetInt("coin", 3);
  EXPECT_EQ(store->GetInt("coin"), 3);
  // Still one: the write to memory adds no further error.
  EXPECT_EQ(LoggedErrors().size(), 1u);
  EXPECT_EQ(TakeStorageNotices().size(), 1u);
}

// A damaged file used to put the game into memory-only settings for good.
TEST(SettingsStore, ADamagedFileIsKeptAsideAndAFreshStoreKeepsChanges) {
  TempDir dir;
  const auto file = SettingsStore::FileIn(dir.path());
  std::string garbage(4096, '\x5A');
  std::string truncated;
  {
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("coin", 5);
  }
  truncated = ReadFile(file).substr(0, 100);  // the header survives, the pages do not
  // Both rounds use the same directory, so the second damaged file finds the first name taken and
  // gets the suffix -2.
  for (const auto& [name, content, aside] :
       {std::tuple<const char*, std::string, const char*>{"not a database", garbage, ".unreadable"},
        {"cut short", truncated, ".unreadable-2"}}) {
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << content; }
    // Removes any write-ahead log of the earlier store, so SQLite cannot combine its pages with
    // the content just written.
    std::filesystem::remove(file.string() + "-wal");
    Log::Clear();
    TakeStorageNotices();
    {
      auto store = SettingsStore::Open(dir.path());
      EXPECT_TRUE(store->IsPersistent()) << name;
      store->SetInt("coin", 9);
    }
    const std::string kept = file.string() + aside;
    EXPECT_EQ(ReadFile(kept), content) << name;
    const auto errors = LoggedErrors();
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_NE(errors[0].find(file.string() + " cannot be read ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("kept it as " + kept), std::string::npos) << errors[0];
    const auto notices = TakeStorageNotices();
    ASSERT_EQ(notices.size(), 1u) << name;
    EXPECT_NE(notices[0].find(kept), std::string::npos) << notices[0];
    // Finding 9 shows that the fresh file was really written and is readable on the next opening.
    EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("coin"), 9) << name << ": the next run keeps changes";
  }
}

// The newest settings live in the -wal until a checkpoint. A store found
// damaged used to be closed the ordinary way first, which let SQLite delete
// its -wal: the kept file then lacked the newest values.
TEST(SettingsStore, ADamagedFileIsKeptWithItsLogHoldingTheNewestValues) {
  TempDir dir;
  const auto file = SettingsStore::FileIn(dir.path());
  SettingsStore::Open(dir.path())->SetInt("coin", 5);  // closed: folded into the file
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("coin", 42);  // in the -wal only
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string wal = ReadFile(file.string() + "-wal");
  ASSERT_FALSE(wal.empty());
  const std::string whole = ReadFile(file);
  // Cut short: the header still reads, the pages are gone.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, 100); }
  Log::Clear();
  EXPECT_TRUE(SettingsStore::Open(dir.path())->IsPersistent());
  const std::string kept = file.string() + ".unreadable";
  EXPECT_EQ(ReadFile(kept), whole.substr(0, 100));
  EXPECT_EQ(ReadFile(kept + "-wal"), wal) << "the log is kept as it was";
  // What was kept holds the newest value: beside the file as it was before
  // the damage, the kept log reads 42.
  TempDir check;
  { std::ofstream(SettingsStore::FileIn(check.path()), std::ios::binary) << whole; }
  { std::ofstream(SettingsStore::FileIn(check.path()).string() + "-wal", std::ios::binary) << ReadFile(kept + "-wal"); }
  EXPECT_EQ(SettingsStore::Open(check.path())->GetInt("coin"), 42);
}

// Another program's database is left byte for byte as it was: not switched to
// write-ahead logging, no table added.
TEST(SettingsStore, AForeignDatabaseIsRefusedBeforeAnythingChanges) {
  // The first schema has a table called settings with columns of its own, the second has no such
  // table; both must be recognised as foreign.
  for (const char* schema : {"CREATE TABLE settings (name TEXT, value INTEGER)",
                             "CREATE TABLE scores (player TEXT, points INTEGER)"}) {
    TempDir dir;
    const auto file = SettingsStore::FileIn(dir.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = ReadFile(file);
    Log::Clear();
    auto store = SettingsStore::Open(dir.path());
    EXPECT_FALSE(store->IsPersistent()) << schema;
    store->SetInt("coin", 1);
    // Closes the store before comparing, so anything written on closing would show as well.
    store.reset();
    EXPECT_EQ(ReadFile(file), before) << schema;
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << schema;
    ASSERT_EQ(LoggedErrors().size(), 1u) << schema;
    EXPECT_NE(LoggedErrors()[0].find("another program"), std::string::npos) << LoggedErrors()[0];
  }
}

// A write never waits for another program's lock (the old store stalled 2 s
// and then lost the write): it queues, and lands once the lock is gone.
TEST(SettingsStore, AWriteToALockedFileWaitsInMemoryAndLandsLater) {
  TempDir dir;
  auto store = SettingsStore::Open(dir.path());
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("coin", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(SettingsStore::FileIn(dir.path()).c_str(), &other), SQLITE_OK);
  // Takes the write lock at once without changing anything, so the store's next write meets a
  // locked file.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Log::Clear();
  store->SetInt("coin", 2);
  store->SetInt("coin", 3);
  store->SetString("last", "x");
  EXPECT_EQ(store->GetInt("coin"), 3);
  // Three writes to two keys leave two waiting: "coin" with 3 and "last" with "x".
  EXPECT_EQ(store->PendingWrites(), 2u) << "the latest value per key waits";
  EXPECT_FALSE(store->RetryPending());
  EXPECT_EQ(LoggedErrors().size(), 1u) << "said once, not per write";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->RetryPending());
  // A second store reads the file itself, whereas the first could still answer from memory.
  EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("coin"), 3);
  EXPECT_EQ(SettingsStore::Open(dir.path())->GetString("last"), "x");
}

// A full disk used to drop the changes with a log line: they wait, the player
// is told once, and they land when there is room again.
TEST(SettingsStore, AWriteToAFullDiskWaitsIsToldOnceAndLandsLater) {
  TempDir dir;
  const int result = test::InChild([&] {
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("coin", 1);
    const auto makeRoom =
        test::FillTheDisk(std::filesystem::file_size(SettingsStore::FileIn(dir.path()).string() + "-wal"));
    Log::Clear();
    TakeStorageNotices();
    store->SetInt("coin", 2);
    store->SetString("last", "full");
    if (store->PendingWrites() != 2 || store->RetryPending()) return 1;
    if (store->GetInt("coin") != 2) return 2;
    const auto notices = TakeStorageNotices();
    if (LoggedErrors().size() != 1 || notices.size() != 1 || notices[0].find("changes are kept") == std::string::npos) return 3;
    if (store->WriteNow({{"coin", 0}, {"cat2", 1}}) || store->GetInt("coin") != 2) return 4;
    makeRoom();
    return store->RetryPending() ? 0 : 5;
  });
  EXPECT_EQ(result, 0) << "1 nothing waited, 2 the value was lost, 3 not told once, 4 a purchase "
                          "landed half or changed memory, 5 the retry failed";
  auto store = SettingsStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("coin"), 2);
  EXPECT_EQ(store->GetString("last"), "full");
  EXPECT_EQ(store->GetInt("cat2"), 0);
}

// A settings.db link leading out of the data directory used to have SQLite
// write its target (or, dangling, create a database there).
TEST(SettingsStore, ALinkLeadingOutsideIsNotFollowed) {
  TempDir root;
  const auto dir = root.path() / "data";
  std::filesystem::create_directories(dir);
  const auto target = root.path() / "elsewhere.db";
  TakeStorageNotices();
  for (const bool dangling : {true, false}) {
    std::filesystem::remove(SettingsStore::FileIn(dir));
    if (!dangling) std::ofstream(target) << "someone's file";
    std::filesystem::create_symlink(target, SettingsStore::FileIn(dir));
    Log::Clear();
    auto store = SettingsStore::Open(dir);
    store->SetInt("coin", 3);
    EXPECT_FALSE(store->IsPersistent()) << dangling;
    EXPECT_EQ(store->GetInt("coin"), 3);
    store.reset();
    EXPECT_EQ(dangling ? std::filesystem::exists(target) : ReadFile(target) != "someone's file", false) << dangling;
    EXPECT_EQ(LoggedErrors().size(), 1u);
  }
  const auto notices = TakeStorageNotices();  // the same line both times: shown once
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("leading outside the data directory"), std::string::npos) << notices[0];
}

// A store that cannot be made ready on a full disk used to be called
// read-only (or kept in memory): its values are read, changes wait, and the
// first write once there is room prepares it.
TEST(SettingsStore, AStoreOpenedOnAFullDiskKeepsChangesUntilThereIsRoom) {
  TempDir dir;
  const int result = test::InChild([&] {
    const auto makeRoom = test::FillTheDisk(0);
    TakeStorageNotices();
    auto store = SettingsStore::Open(dir.path());
    if (!store->IsPersistent() || store->IsReadOnly()) return 1;
    const auto notices = TakeStorageNotices();
    if (notices.size() != 1 || notices[0].find("changes are kept") == std::string::npos) return 2;
    store->SetInt("coin", 4);
    if (store->PendingWrites() != 1) return 3;
    makeRoom();
    return store->RetryPending() ? 0 : 4;
  });
  EXPECT_EQ(result, 0) << "1 not a store that waits, 2 not told once, 3 nothing waited, 4 the retry failed";
  EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("coin"), 4);
}

// A purchase and its price go in one transaction: both or neither, never
// before changes that waited.
TEST(SettingsStore, ChangesThatBelongTogetherLandTogetherOrNotAtAll) {
  TempDir dir;
  auto store = SettingsStore::Open(dir.path());
  store->SetInt("coin", 500);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(SettingsStore::FileIn(dir.path()).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("sound", 0);  // waits for the lock
  EXPECT_FALSE(store->WriteNow({{"coin", 200}, {"cat3", 1}}));
  EXPECT_EQ(store->GetInt("coin"), 500);
  EXPECT_EQ(store->GetInt("cat3"), 0);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->WriteNow({{"coin", 200}, {"cat3", 1}}));
  EXPECT_EQ(store->PendingWrites(), 0u) << "what waited went in first";
  store.reset();
  auto again = SettingsStore::Open(dir.path());
  EXPECT_EQ(again->GetInt("coin"), 200);
  EXPECT_EQ(again->GetInt("cat3"), 1);
  EXPECT_EQ(again->GetInt("sound", 1), 0);
}

// A store another program holds under an exclusive lock (a rollback-journal
// database mid-write) used to stall the start 2 s and then be called
// read-only: its values are read as they are, the player is told it is
// locked, and changes go in once it is free.
TEST(SettingsStore, AStoreLockedAtStartIsReadAndWrittenOnceFree) {
  TempDir dir;
  const auto file = SettingsStore::FileIn(dir.path());
  SettingsStore::Open(dir.path())->SetInt("coin", 70);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO settings VALUES ('other', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
  Log::Clear();
  TakeStorageNotices();
  auto store = SettingsStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("coin"), 70);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_FALSE(store->IsReadOnly());
  const auto notices = TakeStorageNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("locked by another program"), std::string::npos) << notices[0];
  store->SetInt("coin", 71);
  EXPECT_EQ(store->PendingWrites(), 1u);
  EXPECT_EQ(LoggedErrors().size(), 1u) << "said once";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->RetryPending());
  store.reset();
  EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("coin"), 71);
}

// Changes another program's lock kept out until the game ended used to be
// lost with a log line: they wait beside the store and go in at the next
// start, every type and every bit as it was set.
TEST(SettingsStore, ChangesLockedOutAtExitGoInAtTheNextStart) {
  TempDir dir;
  const auto file = SettingsStore::FileIn(dir.path());
  auto store = SettingsStore::Open(dir.path());
  store->SetInt("coin", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("coin", 9);
  store->SetFloat("volume", 0.1f);
  store->SetString("name", std::string("a b\n\0c", 6));
  Log::Clear();
  store.reset();  // waits its while for the lock, then keeps the changes aside
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".waiting"));
  EXPECT_NE(LoggedErrors().at(0).find("for the next start"), std::string::npos) << LoggedErrors()[0];
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  {
    auto next = SettingsStore::Open(dir.path());
    EXPECT_EQ(next->GetInt("coin"), 9);
    EXPECT_EQ(next->GetFloat("volume"), 0.1f);
    EXPECT_EQ(next->GetString("name"), std::string("a b\n\0c", 6));
    EXPECT_EQ(next->PendingWrites(), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".waiting")) << "written, so gone";
  EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("coin"), 9);
}

// Runs `body` in a child that cannot write files it does not own (as the
// unprivileged user when the tests run as root); its exit status is the result.
template <class F>
int InChildWithoutWriteAccess(const std::filesystem::path& dir, F body) {
  const pid_t child = fork();
  if (child == 0) {
    // Root ignores permission bits, so as root the child changes its user; otherwise it takes the
    // write bits away from the file and the directory.
    if (geteuid() == 0) {
      chmod(dir.c_str(), 0755);
      // The group goes first, because after setuid the process no longer has the right to change
      // it. Status 99 marks a failed setup.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    } else {
      chmod(SettingsStore::FileIn(dir).c_str(), 0444);
      chmod(dir.c_str(), 0555);
    }
    const int result = body();
    // Ends the child here; by returning it would run the rest of the test a second time.
    _exit(result);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The child's chmod changed the real directory, so the parent restores the write bits.
  if (geteuid() != 0) {
    chmod(dir.c_str(), 0755);
    chmod(SettingsStore::FileIn(dir).c_str(), 0644);
  }
  // Death by a signal becomes 100 plus its number, for example 109 for SIGKILL, so it cannot pass
  // for the 0 of success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A readable but read-only settings file used to be ignored (coin 77 read as 0).
TEST(SettingsStore, AReadOnlyFileKeepsItsValuesAndSaysChangesWillNotBeKept) {
  TempDir dir;
  SettingsStore::Open(dir.path())->SetInt("coin", 77);
  const std::string before = ReadFile(SettingsStore::FileIn(dir.path()));
  // A failed expectation in the child would not reach the parent's test result, so each check
  // returns its own number instead.
  const int result = InChildWithoutWriteAccess(dir.path(), [&] {
    Log::Clear();
    TakeStorageNotices();
    auto store = SettingsStore::Open(dir.path());
    if (store->GetInt("coin") != 77) return 1;
    if (!store->IsReadOnly() || store->IsPersistent()) return 2;
    store->SetInt("coin", 80);
    if (store->GetInt("coin") != 80) return 3;
    const auto notices = TakeStorageNotices();
    if (notices.size() != 1 || notices[0].find("read-only: changes will not be kept") == std::string::npos) return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(SettingsStore::FileIn(dir.path())), before);
}

TEST(StoredSettings, IsInMemoryUntilOpenedThenUsesTheDataDirectory) {
  // The current store is static and could be left over from another test, so it is closed first.
  StoredSettings::Close();
  StoredSettings::SetInt("task", 4);
  EXPECT_FALSE(StoredSettings::Current().IsPersistent());
  EXPECT_EQ(StoredSettings::GetInt("task"), 4);

  TempDir dir;
  StoredSettings::Open(dir.path());
  EXPECT_EQ(StoredSettings::Current().File(), SettingsStore::FileIn(dir.path()));
  // The 4 written before opening stayed in memory and is not carried into the file.
  EXPECT_EQ(StoredSettings::GetInt("task"), 0);
  EXPECT_EQ(StoredSettings::GetInt("sound", 1), 1);
  StoredSettings::SetInt("task", 6);
  StoredSettings::SetFloat("cash", 1.25f);
  StoredSettings::Open(dir.path());  // reopening the same file keeps what was written
  EXPECT_EQ(StoredSettings::GetInt("task", 0), 6);
  EXPECT_EQ(StoredSettings::GetFloat("cash"), 1.25f);
  // Lets go of the file while its temporary directory still exists.
  StoredSettings::Close();
}

// A replay plays on a copy: it starts with the given values of every kind,
// what it writes never reaches the player's file, and the file's store comes
// back open, with its own values, when the copy is put back.
TEST(StoredSettings, ACopyStartsWithItsValuesKeepsWritesAndGivesTheFileBack) {
  TempDir dir;
  StoredSettings::Open(dir.path());
  StoredSettings::SetInt("coin", 40);
  StoredSettings::SetString("name", "mine");
  AsideSettings real = StoredSettings::PlayOnCopy({{"coin", 7}, {"speed", 2.5f}, {"name", std::string("run")}});
  EXPECT_FALSE(StoredSettings::Current().IsPersistent());
  EXPECT_EQ(StoredSettings::GetInt("coin"), 7);
  EXPECT_EQ(StoredSettings::GetFloat("speed"), 2.5f);
  EXPECT_EQ(StoredSettings::GetString("name"), "run");
  StoredSettings::SetInt("coin", 999);
  StoredSettings::PutBack(std::move(real));
  EXPECT_TRUE(StoredSettings::Current().IsPersistent());
  EXPECT_EQ(StoredSettings::GetInt("coin"), 40);
  EXPECT_EQ(StoredSettings::GetString("name"), "mine");
  EXPECT_EQ(StoredSettings::GetFloat("speed", -1), -1);
  StoredSettings::Open(dir.path());  // and the file itself never saw the copy's writes
  EXPECT_EQ(StoredSettings::GetInt("coin"), 40);
  StoredSettings::Close();
}

}  // namespace
}  // namespace hc
