/*
 * Checks typed settings in a file-backed store, an in-memory store and the static front that holds
 * one current store. Persistence is shown by opening a second store on the same directory and
 * reading the values back. The TempDir in each file test outlives the use of the stores opened in
 * it. Failed opens are observed through the process-wide log, so the count of errors only means
 * something after a clear.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/storage/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/storage/StoredSettings.h"

namespace hc {
namespace {

using test::TempDir;

// Other levels are skipped, so informational lines cannot disturb the counts.
std::vector<std::string> LoggedErrors() {
  std::vector<std::string> out;
  for (const LogEntry& e : Log::Entries()) {
    if (e.level == LogLevel::Error) out.push_back(e.line);
  }
  return out;
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SettingsStore, KeepsEveryTypeAcrossReopen) {
  TempDir dir;
  {
    // The inner block destroys this store before the same directory is opened again below.
    auto store = SettingsStore::Open(dir.path());
    ASSERT_TRUE(store->IsPersistent());
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negated
    // literal would have a wider type.
    store->SetInt("coin", -2147483647 - 1);
    store->SetFloat("cash", 0.1f);
    store->SetString("name", "Mittens \xF0\x9F\x90\x88");
    store->SetInt("sound", 1);
    store->SetInt("sound", 0);  // last write wins
    EXPECT_EQ(store->GetInt("coin", 5), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("cash", 5.0f), 0.1f);
    EXPECT_EQ(store->GetString("name"), "Mittens \xF0\x9F\x90\x88");
  }
  auto again = SettingsStore::Open(dir.path());
  ASSERT_TRUE(again->IsPersistent());
  EXPECT_EQ(again->GetInt("coin", 5), -2147483647 - 1);
  EXPECT_EQ(again->GetFloat("cash", 5.0f), 0.1f);
  EXPECT_EQ(again->GetString("name"), "Mittens \xF0\x9F\x90\x88");
  // The default differs from the stored 0, so a lost key would show up as 1.
  EXPECT_EQ(again->GetInt("sound", 1), 0);
  const auto entries = again->Entries();
  // Five writes leave four entries, because the second write to "sound" replaced the first.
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
  // A key of another type counts as absent: 2.5 is not truncated to 2.
  EXPECT_EQ(store->GetInt("cash", 9), 9);
  EXPECT_EQ(store->GetInt("label", 9), 9);
  EXPECT_EQ(store->GetFloat("coin", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("coin", "d"), "d");
  EXPECT_EQ(store->GetInt("retyped", -1), -1);
  EXPECT_EQ(store->GetFloat("retyped"), 4.5f);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
}

// A player who picks up a coin and has the game killed at that very moment
// still has the coin next time.
TEST(SettingsStore, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
  TempDir dir;
  // This temporary store is gone at the end of the statement, so no store object is carried across
  // the fork.
  SettingsStore::Open(dir.path())->SetInt("coin", 10);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("coin", 15);
    store->SetString("last", "kill");
    // SIGKILL cannot be caught, so no destructor or exit handler runs. Whatever the setters had
    // not yet handed to the system is lost.
    kill(getpid(), SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  // Waiting makes sure the child is dead before the parent opens the store.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto store = SettingsStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("coin"), 15);
  EXPECT_EQ(store->GetString("last"), "kill");
}

TEST(SettingsStore, AnUnopenableStoreLogsOneErrorAndKeepsValuesInMemory) {
  TempDir dir;
  const auto notADir = dir.path() / "file";
  // The temporary stream closes at the semicolon, so the content is on file before the open. No
  // store can be created beneath a regular file.
  std::ofstream(notADir) << "x";
  const auto garbageDir = dir.path() / "garbage";
  std::filesystem::create_directories(garbageDir);
  const std::string garbage(4096, '\x5A');
  std::ofstream(SettingsStore::FileIn(garbageDir), std::ios::binary) << garbage;

  for (const auto& where : {notADir, garbageDir}) {
    Log::Clear();
    auto store = SettingsStore::Open(where);
    EXPECT_FALSE(store->IsPersistent()) << where;
    const auto errors = LoggedErrors();
    ASSERT_EQ(errors.size(), 1u) << where;
    EXPECT_NE(errors[0].find("cannot open " + SettingsStore::FileIn(where).string()), std::string::npos) << errors[0];
    store->SetInt("coin", 3);
    EXPECT_EQ(store->GetInt("coin"), 3);
    EXPECT_EQ(LoggedErrors().size(), 1u);
  }
  EXPECT_EQ(ReadFile(SettingsStore::FileIn(garbageDir)), garbage);  // never overwritten
}

TEST(StoredSettings, IsInMemoryUntilOpenedThenUsesTheDataDirectory) {
  // The current store is static, so values left by another test are dropped first.
  StoredSettings::Close();
  StoredSettings::SetInt("task", 4);
  EXPECT_FALSE(StoredSettings::Current().IsPersistent());
  EXPECT_EQ(StoredSettings::GetInt("task"), 4);

  TempDir dir;
  StoredSettings::Open(dir.path());
  EXPECT_EQ(StoredSettings::Current().File(), SettingsStore::FileIn(dir.path()));
  // The 4 set in memory is not carried into the opened store.
  EXPECT_EQ(StoredSettings::GetInt("task"), 0);
  EXPECT_EQ(StoredSettings::GetInt("sound", 1), 1);
  StoredSettings::SetInt("task", 6);
  StoredSettings::SetFloat("cash", 1.25f);
  StoredSettings::Open(dir.path());  // reopening the same file keeps what was written
  EXPECT_EQ(StoredSettings::GetInt("task", 0), 6);
  EXPECT_EQ(StoredSettings::GetFloat("cash"), 1.25f);
  // Closes before the TempDir destructor removes the directory.
  StoredSettings::Close();
}

}  // namespace
}  // namespace hc
