/*
 * Checks how player progress gets to disk and back, and what becomes of it when the file is
 * missing, damaged, linked, or cut off in mid-write. A test usually puts some bytes at File(),
 * lets Make start a manager with a default record, then compares what Load gives with the bytes on
 * disk, the log and the notices for the player. The manager's static instance, the log and the
 * pending notices outlive an Engine, so tests that start several managers reset them in between.
 * That reset has to come before Make, because reading, mending and creating the file already
 * happen there.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <random>

#include "ProgressFixture.h"
#include "platform/core/Engine.h"
#include "platform/storage/NrbfWriter.h"
#include "platform/storage/StorageNotices.h"
#include "progress/PlayerDataCodec.h"

namespace hc::test {
namespace {

// Lets a scene load run without scene files: Advance reports 1 on its first call and Instantiate
// succeeds while adding no objects, so whatever is there after the load was there before it.
struct EmptySource : SceneSource {
  struct Job : SceneLoadJob {
    float Advance(std::string&) override { return 1; }
    bool Instantiate(Engine&, Scene&, std::string&) override { return true; }
  };
  std::unique_ptr<SceneLoadJob> Begin(std::string_view, std::string&) override { return std::make_unique<Job>(); }
};

TEST_F(ProgressTest, FirstRunWritesTheDefaultAndLaterRunsLeaveTheFileAlone) {
  const PlayerData first = Record(20, 8), other = Record(3, 2, 1);
  {
    Engine engine;
    DataManager* dm = Make(engine, first);
    EXPECT_EQ(dm->path, File());
    EXPECT_EQ(Log::Count("File Created"), 1);
    EXPECT_EQ(dm->Load(), first);
  }
  const std::string bytes = ReadBytes(File());
  {
    Engine engine;  // the next run of the app, with a different default record
    // The static outlives the engine of the block above, so it is cleared by hand to start as a
    // new process would.
    DataManager::instance = nullptr;
    DataManager* dm = Make(engine, other);
    // The log is not cleared between the two runs, so a count of 1 is still the first run's entry
    // and shows that the second created nothing.
    EXPECT_EQ(Log::Count("File Created"), 1);
    EXPECT_EQ(dm->Load(), first);
  }
  EXPECT_EQ(ReadBytes(File()), bytes);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ProgressTest, TheSurvivorIsPublishedOnFirstUseAndLaterCopiesRemoveThemselves) {
  Engine engine;
  engine.SetSceneSource(std::make_unique<EmptySource>());
  // Held as a Ref because the engine may destroy the object: the Ref then tests false, which is
  // how the removal of the copy is seen below.
  Ref<DataManager> first = Make(engine, Record(2, 1));
  EXPECT_FALSE(DataManager::instance) << "creation does not publish";
  EXPECT_EQ(DataManager::Instance(), first.Get());
  const PlayerData progress = Record(2, 1, 1);
  // Differs from both default records, so the Load at the end can tell this save from a file
  // rewritten by the copy.
  first->Save(progress);

  engine.LoadScene("Home");
  engine.Frame(0.02f);
  ASSERT_TRUE(first) << "survives scene loads";
  Ref<DataManager> copy = Make(engine, Record(5, 5));
  engine.Frame(0.02f);
  EXPECT_FALSE(copy);
  EXPECT_EQ(DataManager::Instance(), first.Get());
  EXPECT_EQ(first->Load(), progress);
  EXPECT_EQ(Log::Count("File Created"), 1);
}

TEST_F(ProgressTest, InstanceWithoutADataManagerLogsAndGivesNothing) {
  Engine engine;
  EXPECT_EQ(DataManager::Instance(), nullptr);
  // The comparison is exact, so the spelling here has to match the logged text letter for letter.
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cannnot Find Object With datamanager Attached"});
}

TEST_F(ProgressTest, SaveThenLoadGivesAnEqualRecord) {
  Engine engine;
  DataManager* dm = Make(engine, Record(1, 1));
  PlayerData odd = Record(1, 1);
  // The smallest int, written as a subtraction because 2147483648 does not fit an int and so
  // cannot simply be negated as one.
  odd.levels[0].startsCollected = -2147483647 - 1;
  odd.cats[0].speed = -0.0f;
  odd.cats[0].price = 2147483647;
  for (const PlayerData& data : {Record(20, 8), PlayerData{}, Record(33, 0), Record(0, 9), odd}) {
    dm->Save(data);
    EXPECT_EQ(dm->Load(), data) << data.levels.size() << " levels, " << data.cats.size() << " cats";
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ProgressTest, AnUnreadableFileIsKeptAsideAndTheDefaultWritten) {
  PlayerData other = Record(2, 2);
  std::string otherRoot = [] {
    // A well-formed stream whose root is some other class.
    nrbf::Graph g;
    // The stream itself is valid, so this case gets past parsing and can only be turned down for
    // the class of its root.
    g.SetRoot(g.AddClass({"Settings", "X", true, {}}));
    const auto bytes = nrbf::Encode(g);
    return std::string(bytes->begin(), bytes->end());
  }();
  const std::string save = [&] {
    const auto b = EncodePlayerData(other);
    return std::string(b.begin(), b.end());
  }();
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"garbage", std::string(64, '\x7F')},
      {"empty", ""},
      {"another root class", otherRoot},
      {"cut short", save.substr(0, save.size() / 2)},
      {"trailing bytes", save + "x"},
  };
  const PlayerData fallback = Record(20, 8);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, content] = cases[i];
    // Replaces the default record that the previous case left at this path; the files set aside
    // earlier stay in the directory.
    WriteBytes(File(), content);
    Log::Clear();
    // Called only to drain notices left by the previous case, so that exactly one can be expected
    // below.
    TakeStorageNotices();
    DataManager::instance = nullptr;
    Engine engine;
    DataManager* dm = Make(engine, fallback);
    // Names already taken are not reused: the first case gives ".unreadable", the second
    // ".unreadable-2" and the fifth ".unreadable-5".
    const std::string aside = File() + (i == 0 ? ".unreadable" : ".unreadable-" + std::to_string(i + 1));
    EXPECT_EQ(ReadBytes(aside), content) << name;
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_NE(errors[0].find(File() + " cannot be read ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("kept it as " + aside), std::string::npos) << errors[0];
    EXPECT_EQ(Log::Count("File Created"), 1) << name;
    EXPECT_EQ(dm->Load(), fallback) << name;
    // The player sees it too, as with damaged settings.
    const auto notices = TakeStorageNotices();
    ASSERT_EQ(notices.size(), 1u) << name;
    EXPECT_EQ(notices[0], "Your progress could not be read and was reset. The old file is kept as " + aside + ".");
  }
}

// A readable record the game could not record progress in (too few entries)
// or that holds values out of range is mended when the game starts, from the
// default record, keeping what the player earned; the file is rewritten.
TEST_F(ProgressTest, AnUnsoundRecordIsMendedFromTheDefaultKeepingWhatWasEarned) {
  PlayerData defaults;
  for (int i = 0; i < 8; ++i) defaults.levels.push_back({false, i == 0, 0});
  for (int i = 0; i < 3; ++i) defaults.cats.push_back({i == 0, 100 * i, 0.5f, 0.25f});
  struct Case {
    const char* name;
    PlayerData saved;
    PlayerData want;
    std::string logHas;
  };
  PlayerData earned = defaults;
  earned.levels.resize(3);
  earned.levels[0] = {true, true, 3};
  earned.levels[1] = {true, true, 2};
  earned.levels[2] = {false, true, 0};
  earned.cats.resize(1);
  earned.cats[0].isUnlock = true;
  // The three saved levels and the unlocked cat are kept; levels 3 to 7 and cats 1 and 2 come from
  // the default.
  PlayerData earnedMended = defaults;
  earnedMended.levels[0] = {true, true, 3};
  earnedMended.levels[1] = {true, true, 2};
  earnedMended.levels[2] = {false, true, 0};
  PlayerData lastCompleted = earned;
  lastCompleted.levels[2] = {true, true, 1};
  PlayerData lastCompletedMended = earnedMended;
  lastCompletedMended.levels[2] = {true, true, 1};
  // Level 2 was the last one in the save, so completing it had nothing to unlock. Once mending
  // adds level 3, locked in the default, it must be opened or the player could not go on.
  lastCompletedMended.levels[3].islevelUnlocked = true;
  PlayerData outOfRange = defaults;
  outOfRange.levels[1].startsCollected = 7;
  outOfRange.levels[2].startsCollected = -1;
  outOfRange.cats[1].price = -5;
  outOfRange.cats[2].speed = std::numeric_limits<float>::quiet_NaN();
  outOfRange.cats[2].jumpSpeed = -std::numeric_limits<float>::infinity();
  outOfRange.cats[2].isUnlock = true;
  // Only two fields end up different from the default. Stars are clamped, 7 to 3 and -1 to 0,
  // which is the default anyway; price -5 goes back to 100, and the NaN and infinite ratings to
  // 0.5 and 0.25. The unlock survives although it sits in the same cat as the bad ratings.
  PlayerData rangeMended = defaults;
  rangeMended.levels[1].startsCollected = 3;
  rangeMended.cats[2].isUnlock = true;
  const std::vector<Case> cases = {
      {"no entries at all", PlayerData{}, defaults, "levels: 0 entries, the game has 8"},
      {"fewer entries", earned, earnedMended, "cats: 1 entries, the game has 3"},
      {"the last one completed", lastCompleted, lastCompletedMended, "levels: 3 entries"},
      {"values out of range", outOfRange, rangeMended,
       "levels[1].startsCollected is 7; stars are 0 to 3, now 3; levels[2].startsCollected is -1; stars are 0 to "
       "3, now 0; cats[1].price is -5; prices are 0 or more, now 100; cats[2].speed is NaN; ratings are finite "
       "numbers, now the default's; cats[2].jumpSpeed is -infinite"},
  };
  for (const Case& c : cases) {
    const auto bytes = EncodePlayerData(c.saved);
    WriteBytes(File(), std::string(bytes.begin(), bytes.end()));
    Log::Clear();
    DataManager::instance = nullptr;
    Engine engine;
    DataManager* dm = Make(engine, defaults);
    EXPECT_EQ(dm->Load(), c.want) << c.name;
    const std::string now = ReadBytes(File());
    // Load can answer from a record still waiting in memory, so the bytes are compared as well to
    // show that the mended record reached the disk.
    EXPECT_EQ(std::vector<std::uint8_t>(now.begin(), now.end()), EncodePlayerData(c.want)) << c.name << ": rewritten";
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find("save file " + File() + " mended: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.logHas), std::string::npos) << errors[0];
  }
}

TEST_F(ProgressTest, LoadSaysWhyWhenThereIsNothingToLoad) {
  Engine engine;
  DataManager* dm = Make(engine, Record(1, 1));
  std::filesystem::remove(File());
  EXPECT_EQ(dm->Load(), std::nullopt);
  EXPECT_EQ(Log::Count("No file is Saved"), 1);

  WriteBytes(File(), "not a save");
  Log::Clear();
  EXPECT_EQ(dm->Load(), std::nullopt);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 matches only at the start, so the message may go on with further detail.
  EXPECT_EQ(errors[0].rfind("cannot load save file " + File() + ": not an NRBF stream", 0), 0u) << errors[0];
  // Unlike a start of the game, a plain Load leaves an unreadable file where it is.
  EXPECT_EQ(ReadBytes(File()), "not a save");
}

// A save reached through a link (to a file outside the data directory) is
// read where it leads; saving replaces the link with a file of the
// directory, and the target is never written.
TEST_F(ProgressTest, ASaveThroughALinkIsReadAndTheLinkReplacedNeverItsTarget) {
  TempDir elsewhere;
  const std::string target = (elsewhere.path() / "save.dat").string();
  const auto bytes = EncodePlayerData(Record(20, 8, 2));
  WriteBytes(target, std::string(bytes.begin(), bytes.end()));
  std::filesystem::create_symlink(target, File());
  Engine engine;
  DataManager* dm = Make(engine, Record(20, 8));
  EXPECT_EQ(dm->Load(), Record(20, 8, 2));
  ASSERT_TRUE(dm->Save(Record(20, 8, 3)));
  // is_symlink looks at the entry itself without following it, so this fails if the save had gone
  // through the link.
  EXPECT_FALSE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(dm->Load(), Record(20, 8, 3));
  EXPECT_EQ(ReadBytes(target), std::string(bytes.begin(), bytes.end()));
}

// A full disk: the save fails, the previous file stays, the player is told
// once however often it fails, and the waiting record goes in once there is
// room again.
TEST_F(ProgressTest, AFailedSaveKeepsThePreviousFileIsToldOnceAndIsRetried) {
  Engine engine;
  DataManager* dm = Make(engine, Record(1, 1));
  const std::string before = ReadBytes(File());

  // A disk that fills up half way through the write.
  const int result = InChild([&] {
    const auto makeRoom = FillTheDisk(64);
    Log::Clear();
    TakeStorageNotices();
    // The second Save runs only if the first reports failure. Its record is newer and must take
    // the place of the one already waiting.
    if (dm->Save(Record(20, 8)) || dm->Save(Record(20, 8, 1))) return 1;
    const auto errors = Errors();
    if (errors.size() != 1 || errors[0].find("cannot save " + File()) != 0) return 2;
    const auto notices = TakeStorageNotices();
    if (notices.size() != 1 || notices[0].find("could not be saved") == std::string::npos) return 3;
    // With the limit still in force, Load has to give the newest unsaved record from memory, and a
    // retry has to fail without losing it.
    if (dm->Load() != Record(20, 8, 1) || dm->RetryPendingSave()) return 4;
    if (ReadBytes(File()) != before) return 5;
    makeRoom();
    return dm->RetryPendingSave() ? 0 : 6;
  });
  EXPECT_EQ(result, 0) << "1 a save said it worked, 2 not one error, 3 not one notice, 4 not kept "
                          "in memory, 5 the old file changed, 6 the retry failed";
  // The child's saves never touched this process's copy of the manager, so the file is read and
  // decoded directly instead of through dm.
  const std::string bytes = ReadBytes(File());
  const auto saved = DecodePlayerData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(saved) << saved.Error();
  EXPECT_EQ(*saved, Record(20, 8, 1)) << "the retry wrote the newest record";
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename(), "io.housecat.game.dat") << "no temporary is left behind";
  }
}

// Kill a process that saves over and over at random moments: whatever is on
// disk afterwards loads, and is one of the records it was writing.
TEST_F(ProgressTest, KilledWhileSavingNeverLeavesAFileThatFailsToLoad) {
  Engine engine;
  DataManager* dm = Make(engine, Record(20, 8));
  const PlayerData a = Record(20, 8, 1), b = Record(20, 8, 2);
  // The fixed seed repeats the same delays on every run, but where in a save the kill lands still
  // depends on scheduling.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Never ends by itself; the two records alternate, starting with b, until the kill.
      for (int i = 0;; ++i) dm->Save(i % 2 ? a : b);
    }
    // Waits 1000 to 20999 microseconds, so kills fall both early and well into the series of
    // saves.
    usleep(1000 + rng() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child first, so nothing is writing any more when the file is loaded.
    waitpid(child, &status, 0);
    Log::Clear();
    const auto loaded = dm->Load();
    ASSERT_TRUE(loaded) << "round " << round << ": " << (Errors().empty() ? "" : Errors()[0]);
    // The starting record counts too, since an early kill can come before the first save has
    // finished.
    EXPECT_TRUE(*loaded == a || *loaded == b || *loaded == Record(20, 8)) << round;
  }
}

}  // namespace
}  // namespace hc::test
