// kill -9 at random moments while the game saves, writes its settings and
// keeps a damaged file aside: afterwards nothing is unreadable, nothing that
// was confirmed is lost, nothing lands out of order and no transaction is
// torn. A child confirms each write on a pipe once the call returned; what
// is on disk after the kill must be the last confirmed write or the one
// under way. The suite runs a few rounds; for the figures in
// docs/storage.md run many by hand:
//
//   HC_KILL_ROUNDS=500 build/debug/tests/progress/hc_progress_tests --gtest_filter='KillHarness*'
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "ProgressFixture.h"
#include "platform/core/Engine.h"
#include "platform/storage/backend/SettingsStore.h"
#include "progress/PlayerDataCodec.h"

namespace hc::test {
namespace {

int Rounds(int inSuite) {
  const char* r = std::getenv("HC_KILL_ROUNDS");
  return r ? std::max(1, std::atoi(r)) : inSuite;
}

// Starts `body(confirm)` in a child, kills it after a random wait of up to
// `maxMicros`, and gives back the last number it confirmed (0: none).
template <class F>
std::int32_t KillDuring(std::mt19937& rng, unsigned maxMicros, F body) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    body([&](std::int32_t n) { (void)!write(fds[1], &n, sizeof n); });
    _exit(0);
  }
  close(fds[1]);
  usleep(200 + rng() % maxMicros);
  kill(child, SIGKILL);
  std::int32_t last = 0, n = 0;
  while (read(fds[0], &n, sizeof n) == sizeof n) last = n;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return last;
}

class KillHarness : public ProgressTest {};

TEST_F(KillHarness, SavesKilledAtRandomLoseNothingConfirmed) {
  Engine engine;
  DataManager* dm = Make(engine, Record(20, 8));
  std::mt19937 rng(11);
  const int rounds = Rounds(10);
  int underWay = 0;  // rounds whose kill came while a save was under way (and it landed)
  for (int round = 0; round < rounds; ++round) {
    PlayerData record = Record(20, 8);
    record.cats[0].price = 0;
    ASSERT_TRUE(dm->Save(record));
    const std::int32_t confirmed = KillDuring(rng, 20000, [&](auto confirm) {
      for (std::int32_t n = 1;; ++n) {
        record.cats[0].price = n;
        if (dm->Save(record)) confirm(n);
      }
    });
    Log::Clear();
    const auto loaded = dm->Load();
    ASSERT_TRUE(loaded) << "round " << round << ": unreadable: " << (Errors().empty() ? "" : Errors()[0]);
    const std::int32_t onDisk = loaded->cats[0].price;
    ASSERT_TRUE(onDisk == confirmed || onDisk == confirmed + 1)
        << "round " << round << ": confirmed " << confirmed << ", on disk " << onDisk;
    underWay += onDisk == confirmed + 1;
  }
  std::printf("%d save kills, %d of them after the write under way had landed\n", rounds, underWay);
}

TEST_F(KillHarness, SettingsKilledAtRandomLoseNothingConfirmedAndTearNothing) {
  std::mt19937 rng(13);
  const int rounds = Rounds(10);
  int underWay = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::int32_t confirmed = KillDuring(rng, 20000, [&](auto confirm) {
      auto store = SettingsStore::Open(dir.path());
      const std::int32_t base = store->GetInt("coin");
      for (std::int32_t n = base + 1;; ++n) {
        // Two keys in one transaction: a torn write would show them apart.
        if (store->WriteNow({{"coin", n}, {"twin", n}})) confirm(n);
      }
    });
    auto store = SettingsStore::Open(dir.path());
    ASSERT_TRUE(store->IsPersistent()) << "round " << round << ": the store could not be opened";
    const std::int32_t coin = store->GetInt("coin");
    ASSERT_EQ(store->GetInt("twin"), coin) << "round " << round << ": torn";
    ASSERT_TRUE(confirmed == 0 ? coin >= 0 : coin == confirmed || coin == confirmed + 1)
        << "round " << round << ": confirmed " << confirmed << ", stored " << coin;
    underWay += confirmed > 0 && coin == confirmed + 1;
  }
  std::printf("%d settings kills, %d of them after the write under way had landed\n", rounds, underWay);
}

// The damaged store is renamed aside with its log files; a kill in between
// leaves each file under one of its names, never gone.
TEST_F(KillHarness, KeepingADamagedStoreAsideKilledAtRandomLosesNoFile) {
  std::mt19937 rng(17);
  const int rounds = Rounds(10) / 2 + 1;
  const auto file = SettingsStore::FileIn(dir.path());
  const std::string garbage(8192, '\x5A');
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    WriteBytes(file.string(), garbage);
    KillDuring(rng, 3000, [&](auto) {
      auto store = SettingsStore::Open(dir.path());
      store->SetInt("coin", 1);
    });
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      copies += ReadBytes(e.path().string()) == garbage ? 1 : 0;
    ASSERT_EQ(copies, 1) << "round " << round << ": the damaged file is under exactly one name";
    auto store = SettingsStore::Open(dir.path());
    EXPECT_TRUE(store->IsPersistent()) << "round " << round;
  }
}

}  // namespace
}  // namespace hc::test
