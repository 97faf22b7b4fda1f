/*
 * Runs the save and prefs commands in-process on string streams and compares their exit status and
 * text, then tests storage start-up, the default record and the JSON reader's messages. Test files
 * are written straight into the fixture's temporary directory, so damaged and unsound ones can be
 * set up as well. Cases that might block, or that change the process's user or settings, run in a
 * forked child that reports only through its exit status. The settings, the data path, the queued
 * notices and the asset root are shared by the whole process, so tests drain, close or restore the
 * ones they depend on.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ProgressFixture.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/storage/NrbfWriter.h"
#include "platform/storage/StorageNotices.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/backend/SettingsStore.h"
#include "platform/core/TypeRegistry.h"
#include "progress/PlayerDataCodec.h"
#include "progress/ProgressTypes.h"
#include "progress/SaveCommands.h"

namespace hc::test {
namespace {

struct CommandRun {
  int status;
  std::string out, err;
};
// A template so that it takes both PrefsCommand and the closure SaveIn returns. The streams are
// new on each call, so one run's output cannot mix with the next one's.
template <class F>
CommandRun Call(F command, std::vector<std::string> args, std::string_view dataDir) {
  std::ostringstream out, err;
  const int status = command(args, dataDir, out, err);
  return {status, out.str(), err.str()};
}

// SaveCommand with `input` on its standard input.
auto SaveIn(std::string input) {
  // The text is captured by value because the parameter is gone by the time the closure runs. The
  // stream is built inside, so each call reads the input from its start.
  return [input](const std::vector<std::string>& args, std::string_view dataDir, std::ostream& out, std::ostream& err) {
    std::istringstream in(input);
    return SaveCommand(args, dataDir, in, out, err);
  };
}

// Goes around DataManager and encodes the record as it is, which lets a test store one that
// decodes but breaks the game's rules, such as a price of -1.
void WriteSave(const std::string& file, const PlayerData& data) {
  const auto bytes = EncodePlayerData(data);
  WriteBytes(file, std::string(bytes.begin(), bytes.end()));
}

TEST_F(ProgressTest, SaveDumpPrintsTheRecordsWithTheirOwnFieldNames) {
  PlayerData d;
  d.levels = {{false, true, 0}, {true, true, 3}};
  // 0.1f has no exact binary form; the dump must print the short 0.1 and not the digits of the
  // widened double, and 1.0f must come out as 1. Reading that text back has to give the same
  // floats.
  d.cats = {{true, 0, 0.5f, 0.25f}, {false, 250, 0.1f, 1.0f}};
  WriteSave(File(), d);
  const std::string want =
      "{\"levels\": [{\"isLevelCompleted\": false, \"islevelUnlocked\": true, \"startsCollected\": 0}, "
      "{\"isLevelCompleted\": true, \"islevelUnlocked\": true, \"startsCollected\": 3}], "
      "\"cats\": [{\"isUnlock\": true, \"price\": 0, \"speed\": 0.5, \"jumpSpeed\": 0.25}, "
      "{\"isUnlock\": false, \"price\": 250, \"speed\": 0.1, \"jumpSpeed\": 1}]}\n";
  // Without a path, dump has to find the save in the data directory, so both argument lists must
  // print the same text.
  for (const auto& args : {std::vector<std::string>{"dump"}, std::vector<std::string>{"dump", File()}}) {
    const CommandRun r = Call(SaveIn(""), args, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
  EXPECT_EQ(PlayerDataFromJson(want).Error(), "");
  EXPECT_EQ(*PlayerDataFromJson(want), d);

  // `save write` takes that text back to the same bytes, and refuses a bad record.
  const std::string copy = (dir.path() / "copy.dat").string();
  EXPECT_EQ(Call(SaveIn(want), {"write", copy}, dir.path().string()).status, 0);
  EXPECT_EQ(ReadBytes(copy), ReadBytes(File()));
  const CommandRun bad = Call(SaveIn("{\"levels\": []}"), {"write", copy}, dir.path().string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "housecat: standard input: cats: expected a list, found nothing\n");
  // The refused record must leave the copy written before it untouched.
  EXPECT_EQ(ReadBytes(copy), ReadBytes(File()));
}

TEST_F(ProgressTest, SaveCommandsAnswerWithTheirExitStatus) {
  WriteSave(File(), Record(20, 8));
  const std::string bad = (dir.path() / "bad.dat").string();
  // The length is passed explicitly because the text begins with a zero byte, where a plain C
  // string would end. The reader takes that byte as the record type and then finds one byte of the
  // four-byte root id, hence the error at byte 1.
  WriteBytes(bad, std::string("\0\1", 2));
  const std::string missing = (dir.path() / "none.dat").string();
  const std::string unsound = (dir.path() / "unsound.dat").string();
  // This file decodes, yet breaks two rules at once, no levels and a negative price, and check has
  // to list both.
  PlayerData noLevels = Record(0, 8);
  noLevels.cats[0].price = -1;
  WriteSave(unsound, noLevels);
  // A class name made to drive the terminal and forge a line: the message
  // quoting it shows its control bytes escaped.
  const std::string forged = (dir.path() / "forged.dat").string();
  {
    // Built as a raw graph because EncodePlayerData takes a record, which has no place for a class
    // name.
    nrbf::Graph g;
    g.SetRoot(g.AddClass({"X\x1b[2J\a\r\nhousecat: forged.dat: valid save file", "Lib", true, {}}));
    const auto bytes = nrbf::Encode(g);
    WriteBytes(forged, std::string(bytes->begin(), bytes->end()));
  }
  // The last two fields are fragments to search for, not whole outputs. Status 0 means a valid
  // save, 1 a file that was refused or could not be opened, and 2 a wrong command line.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outHas, errHas;
  };
  for (const Case& c : std::vector<Case>{
           {{"check", File()}, 0, "valid save file, 20 levels, 8 cats", ""},
           {{"check", bad}, 1, "", bad + " is not a valid save file: unexpected end of data reading root id at byte 1"},
           {{"check", unsound}, 1, "", unsound + " needs mending:\n  levels: 0 entries, the game has 20\n"
                                               "  cats[0].price is -1; prices are 0 or more\nThe game mends"},
           {{"dump", bad}, 1, "", bad + " is not a valid save file"},
           {{"check", forged}, 1, "", "class 'X\\x1b[2J\\x07\\x0d\\x0ahousecat: forged.dat: valid save file'"},
           {{"dump", missing}, 1, "", missing + " is not a valid save file: cannot open: No such file or directory"},
           {{"check"}, 2, "", "usage: housecat save"},
           {{"load", File()}, 2, "", "usage: housecat save"},
           {{}, 2, "", "usage"},
       }) {
    const CommandRun r = Call(SaveIn(""), c.args, dir.path().string());
    EXPECT_EQ(r.status, c.status) << c.args.size() << r.err;
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    // Applied to every case. Line feed is not in the set because some genuine reports span several
    // lines; the forged one is covered by the \x0a expected in its message.
    EXPECT_EQ(r.err.find_first_of("\x1b\a\r"), std::string::npos) << r.err;
  }
}

// A FIFO where the save belongs: opening it blocking would wait for a writer
// forever. Start-up, `save check` and `save dump` each refuse it at once (a
// child that hangs is stopped by its alarm and fails the test).
TEST_F(ProgressTest, AFifoAtTheSavePathNeverHangs) {
  ASSERT_EQ(mkfifo(File().c_str(), 0644), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    const CommandRun check = Call(SaveIn(""), {"check", File()}, dir.path().string());
    const CommandRun dump = Call(SaveIn(""), {"dump"}, dir.path().string());
    // check is handed the path while dump finds the FIFO through the data directory, so both ways
    // of reaching the file are tried.
    bool ok = check.status == 1 && check.err.find("not a regular file") != std::string::npos && dump.status == 1;
    Engine engine;
    // Has to come after the two commands: loading moves the FIFO aside, and they need it still at
    // the save path. With no readable save, the default record given to Make comes back.
    ok = ok && Make(engine, Record(2, 1))->Load() == Record(2, 1);
    // _exit ends the child without running the fixture's teardown or exit handlers, which belong
    // to the parent; both processes use the same temporary directory.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "stopped by signal " << WTERMSIG(status) << " (14: it hung)";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  // lstat looks at the name without opening it. Reading the file back, as other tests do, would
  // block on a FIFO.
  ASSERT_EQ(lstat((File() + ".unreadable").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is kept aside";
}

TEST_F(ProgressTest, PrefsDumpShowsTheStoredSettingsWithoutCreatingAny) {
  CommandRun r = Call(PrefsCommand, {"dump"}, dir.path().string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{}\n");
  EXPECT_FALSE(std::filesystem::exists(SettingsStore::FileIn(dir.path())));

  {
    // The block lets go of this store before the command opens the same directory.
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("sound", 0);
    store->SetInt("coin", 15);
    store->SetFloat("cash", 0.1f);
    store->SetString("note", "a \"quoted\" word");
  }
  r = Call(PrefsCommand, {"dump"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  // Keys come out sorted, not in the order stored (sound was first), and quotes inside a string
  // are escaped.
  EXPECT_EQ(r.out, "{\n  \"cash\": 0.1,\n  \"coin\": 15,\n  \"note\": \"a \\\"quoted\\\" word\",\n  \"sound\": 0\n}\n");
  EXPECT_EQ(Call(PrefsCommand, {"show"}, dir.path().string()).status, 2);

  // The game can store bytes that are not UTF-8; the dump still prints.
  SettingsStore::Open(dir.path())->SetString("note", "cat \xFF\xC3");
  // 0xFF cannot occur in UTF-8 and 0xC3 opens a two-byte sequence that never continues, so each
  // becomes its own U+FFFD (EF BF BD). The remark goes to the error stream, which leaves the
  // printed JSON intact.
  r = Call(PrefsCommand, {"dump"}, dir.path().string());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"note\": \"cat \xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "housecat: the stored string 'note' is not UTF-8; shown with U+FFFD for the bad bytes\n");
}

TEST_F(ProgressTest, PrefsDumpRefusesAFileGivenAsTheDataDirectory) {
  const auto file = dir.path() / "not-a-dir";
  WriteBytes(file.string(), "x");
  CommandRun r = Call(PrefsCommand, {"dump"}, file.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "housecat: " + file.string() + " is not a directory\n");
}

TEST_F(ProgressTest, StartStorageOpensTheSettingsInTheGivenDirectory) {
  std::string error;
  // Neither level exists yet, so start-up has to create both.
  const auto given = dir.path() / "nested" / "data";
  ASSERT_TRUE(StartStorage(given.string(), error)) << error;
  EXPECT_EQ(PersistentDataPath(), given);
  EXPECT_EQ(StoredSettings::Current().File(), SettingsStore::FileIn(given));
  EXPECT_EQ(DataManager::SavePath(), given.string() + "/io.housecat.game.dat");
  StoredSettings::Close();

  WriteBytes((dir.path() / "plain").string(), "x");
  // No directory can be created below a regular file. Here start-up fails with an error, unlike
  // the unusable HOUSECAT_DATA_DIR tested below, where it succeeds and play goes on in memory.
  EXPECT_FALSE(StartStorage((dir.path() / "plain" / "sub").string(), error));
  EXPECT_NE(error.find("cannot create data directory"), std::string::npos) << error;
}

// Where progress cannot be saved, play goes on from the default record, the
// run's progress is kept in memory, nothing is written anywhere else, and the
// player is told once where. `expectHas` is part of that line.
class NoDataDirTest : public ProgressTest {
 protected:
  void PlaysOnInMemory(const std::string& dataDirFlag, const std::string& expectHas);
};

void NoDataDirTest::PlaysOnInMemory(const std::string& dataDirFlag, const std::string& expectHas) {
  // Drops notices left from earlier, so that the count of one below covers this start alone.
  TakeStorageNotices();
  std::string error;
  ASSERT_TRUE(StartStorage(dataDirFlag, error)) << error;
  EXPECT_TRUE(PersistentDataPath().empty()) << "no fallback directory";
  EXPECT_EQ(DataManager::SavePath(), "");
  EXPECT_FALSE(StoredSettings::Current().IsPersistent());
  const auto notices = TakeStorageNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("Progress cannot be saved: ", 0), 0u) << notices[0];
  EXPECT_NE(notices[0].find(expectHas), std::string::npos) << notices[0];

  Engine engine;
  DataManager* dm = Make(engine, Record(20, 8));
  EXPECT_EQ(dm->Load(), Record(20, 8));
  // The result of Save is not checked; what counts is that the next Load returns this record
  // although there is no path to write to.
  dm->Save(Record(20, 8, 1));
  EXPECT_EQ(dm->Load(), Record(20, 8, 1));
  StoredSettings::Close();
}

TEST_F(NoDataDirTest, ADataDirectoryThatIsAFileKeepsTheDefaultRecordInMemory) {
  const std::string file = (dir.path() / "plain").string();
  WriteBytes(file, "x");
  const char* old = std::getenv("HOUSECAT_DATA_DIR");
  // Copied because setenv may overwrite or free the text getenv pointed to.
  const std::string saved = old ? old : "";
  setenv("HOUSECAT_DATA_DIR", file.c_str(), 1);
  // A failed ASSERT in the helper returns only from the helper, so the environment is still
  // restored below.
  PlaysOnInMemory("", file);
  old ? setenv("HOUSECAT_DATA_DIR", saved.c_str(), 1) : unsetenv("HOUSECAT_DATA_DIR");
  EXPECT_EQ(ReadBytes(file), "x");
}

// A data directory the game may not write, or one another running copy of
// the game has: what is there is read (the bought cat and the coins used to
// read as gone), this run's changes live in memory, the player is told once,
// and not a byte in the directory changes.
TEST_F(ProgressTest, AReadOnlyOrTakenDataDirectoryIsReadAndLeftAsItWas) {
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  // The child may switch to another user, who needs search permission on this directory to reach
  // the data below it.
  chmod(dir.path().c_str(), 0755);
  WriteSave((data / "io.housecat.game.dat").string(), Record(20, 8, 2));
  SettingsStore::Open(data)->SetInt("coin", 120);
  // Pairs each name with a hash of its contents, so an added, removed, renamed or changed file
  // shows. Sorting is needed because directory iteration has no fixed order. A -wal file with
  // content stays in the list, so a write that got only that far is noticed too. std::hash need
  // only be stable within this process, where both snapshots are taken.
  const auto snapshot = [&] {
    std::vector<std::pair<std::string, std::string>> files;
    // SQLite's empty side files (a reader of a live store shares them) aside.
    for (const auto& e : std::filesystem::directory_iterator(data))
      if (const auto n = e.path().filename().string(); !n.ends_with("-shm") && !(n.ends_with("-wal") && e.file_size() == 0))
      files.emplace_back(e.path().filename().string(), std::to_string(std::hash<std::string>{}(ReadBytes(e.path().string()))));
    std::sort(files.begin(), files.end());
    return files;
  };
  ASSERT_TRUE(LockDataDirectory(data));  // this process plays the copy started first
  const auto before = snapshot();
  // The parent holds the lock in both rounds, so the first also checks that missing write
  // permission is the cause the notice names.
  for (const std::string cause : {"not writable", "another copy"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      UnlockDataDirectory();  // the lock is the first copy's, not this one's
      // Root is not bound by mode bits, so as root the child gives up its ids instead; otherwise
      // taking away the write bits is enough. The group changes first because after setuid the
      // process may no longer change it. Status 99 tells a failed setup from a failed check, which
      // exits with 1.
      if (cause == "not writable" &&
          (geteuid() == 0 ? setgid(65534) != 0 || setuid(65534) != 0 : chmod(data.c_str(), 0555) != 0)) _exit(99);
      TakeStorageNotices();
      std::string error;
      // Results are gathered in ok because a test failure recorded in a forked child would be lost
      // with it. The data path must still name the directory here, since what it holds is to be
      // read.
      bool ok = StartStorage(data.string(), error) && PersistentDataPath() == data;
      const auto notices = TakeStorageNotices();
      const std::string why = cause == "not writable" ? " is not writable" : "another copy of the game is using";
      ok = ok && notices.size() == 1 && notices[0].find(why) != std::string::npos &&
           notices[0].find("changes will not be kept") != std::string::npos;
      // 120 and Record(20, 8, 2) come from disk; 90 and Record(20, 8, 3) must then be visible to
      // this run alone, which the parent confirms by comparing snapshots.
      ok = ok && StoredSettings::GetInt("coin") == 120;
      StoredSettings::SetInt("coin", 90);
      ok = ok && StoredSettings::GetInt("coin") == 90;
      Engine engine;
      DataManager* dm = Make(engine, Record(20, 8));
      ok = ok && dm->Load() == Record(20, 8, 2);
      dm->Save(Record(20, 8, 3));
      ok = ok && dm->Load() == Record(20, 8, 3);
      StoredSettings::Close();
      for (const auto& n : notices) std::fprintf(stderr, "%s: %s\n", cause.c_str(), n.c_str());
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Gives the write bits back, so that in the next round the lock is the only obstacle.
    chmod(data.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cause << ": status " << status;
    EXPECT_EQ(snapshot(), before) << cause;
  }
  UnlockDataDirectory();
}

TEST_F(ProgressTest, TheDefaultRecordComesFromTheAssets) {
  RegisterProgressTypes(TypeRegistry::Global());
  std::string error;
  const auto record = Assets::Load<PlayerData>("Config/DefaultPlayerData", &error);
  ASSERT_TRUE(record) << error;
  // The sizes are asserted first because the lines below index into both lists.
  ASSERT_EQ(record->levels.size(), 20u);
  ASSERT_EQ(record->cats.size(), 8u);
  EXPECT_TRUE(record->levels[0].islevelUnlocked);
  EXPECT_FALSE(record->levels[1].islevelUnlocked);
  EXPECT_TRUE(record->cats[0].isUnlock);
  EXPECT_EQ(record->cats[0].price, 0);
}

// The record every new player starts from is held to what a save is held to.
TEST_F(ProgressTest, AnUnsoundDefaultRecordIsRefused) {
  const auto root = dir.path() / "assets";
  // The directory is lower case while the assets are asked for as Config/..., so the loader has to
  // bridge the difference on a case-sensitive file system.
  std::filesystem::create_directories(root / "config");
  // The asset root is process-wide, so it is put back at the end for the tests that follow.
  const auto before = Assets::Root();
  Assets::SetRoot(root);
  // Both fragments stop just before their last value, so a case supplies only the number and the
  // closing brace: level followed by 99} is a level with 99 stars.
  const std::string level = R"({"isLevelCompleted": false, "islevelUnlocked": true, "startsCollected": )";
  const std::string cat = R"({"isUnlock": true, "speed": 0.5, "jumpSpeed": 0.5, "price": )";
  struct Case {
    std::string text, problem;
  };
  // Each case breaks one rule and keeps the other list sound, so the message has only one problem
  // to name.
  const Case cases[] = {
      {R"({"levels": [], "cats": [)" + cat + "0}]}", "levels: no entries"},
      {R"({"levels": [)" + level + R"(99}], "cats": [)" + cat + "0}]}",
       "levels[0].startsCollected is 99; stars are 0 to 3"},
      {R"({"levels": [)" + level + R"(0}], "cats": [)" + cat + "-1}]}", "cats[0].price is -1; prices are 0 or more"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "Bad" + std::to_string(i);
    WriteBytes((root / "config" / (name + ".json")).string(), cases[i].text);
    std::string error;
    EXPECT_FALSE(LoadRecordAsset("Config/" + name, error)) << cases[i].text;
    EXPECT_NE(error.find("not a sound record: " + cases[i].problem), std::string::npos) << error;
  }
  Assets::SetRoot(before);
}

TEST(PlayerDataJson, NamesWhatIsWrongWithARecord) {
  // The price cases probe the edges of a 32-bit integer: 2147483648 is one above the largest, and
  // 18446744073709551615 would turn into -1 if its low 32 bits were taken as signed, passing for
  // an integer in range.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "save.json: expected a JSON object"},
      {"{", "save.json: expected valid JSON"},
      {R"({"levels": [], "cats": [], "coins": 3})", "save.json: coins: expected no such field"},
      {R"({"levels": []})", "save.json: cats: expected a list, found nothing"},
      {R"({"levels": {}, "cats": []})", "save.json: levels: expected a list"},
      {R"({"levels": [3], "cats": []})", "save.json: levels[0]: expected an object"},
      {R"({"levels": [{"isLevelCompleted": 1, "islevelUnlocked": true, "startsCollected": 0}], "cats": []})",
       "save.json: levels[0].isLevelCompleted: expected true or false"},
      {R"({"levels": [{"isLevelCompleted": true, "islevelUnlocked": true}], "cats": []})",
       "save.json: levels[0].startsCollected: expected a whole number, found nothing"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 1.5, "speed": 0, "jumpSpeed": 0}]})",
       "save.json: cats[0].price: expected a whole number from -2147483648 to 2147483647"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 2147483648, "speed": 0, "jumpSpeed": 0}]})",
       "save.json: cats[0].price: expected a whole number from -2147483648 to 2147483647"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 18446744073709551615, "speed": 0, "jumpSpeed": 0}]})",
       "save.json: cats[0].price: expected a whole number from -2147483648 to 2147483647"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 1, "speed": "fast", "jumpSpeed": 0}]})",
       "save.json: cats[0].speed: expected a number"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 1, "speed": 0, "jumpSpeed": 0, "x": 1}]})",
       "save.json: cats[0].x: expected no such field"},
  };
  // Messages are compared whole, so their wording and the path to the field, such as
  // cats[0].price, are fixed here. The second argument only labels the message; the text itself is
  // passed in and no file is needed.
  for (const auto& [text, error] : cases) EXPECT_EQ(PlayerDataFromJson(text, "save.json").Error(), error) << text;
}

}  // namespace
}  // namespace hc::test
