/*
 * Calls SaveCommand and PrefsCommand directly and compares their exit status and captured text
 * with what a user of the command line should see. The save tests first write a file through
 * EncodePlayerData or as raw bytes, then let the command read it back. The remaining tests cover
 * where StartStorage puts the settings and the save, the default record asset, and the wording of
 * JSON errors.
 */
#include <sstream>

#include "ProgressFixture.h"
#include "platform/core/Assets.h"
#include "platform/storage/StoredSettings.h"
#include "progress/PlayerDataCodec.h"
#include "progress/SaveCommands.h"

namespace hc::test {
namespace {

struct CommandRun {
  int status;
  std::string out, err;
};
// Both commands take the arguments, the data directory, an output and an error stream, so one
// template runs either and hands back the status with both texts.
template <class F>
CommandRun Call(F command, std::vector<std::string> args, std::string_view dataDir) {
  std::ostringstream out, err;
  const int status = command(args, dataDir, out, err);
  return {status, out.str(), err.str()};
}

void WriteSave(const std::string& file, const PlayerData& data) {
  const auto bytes = EncodePlayerData(data);
  // Building the string from a range keeps zero bytes, which are ordinary content in a binary
  // save.
  WriteBytes(file, std::string(bytes.begin(), bytes.end()));
}

TEST_F(ProgressTest, SaveDumpPrintsTheRecordsWithTheirOwnFieldNames) {
  PlayerData d;
  d.levels = {{false, true, 0}, {true, true, 3}};
  d.cats = {{true, 0, 0.5f, 0.25f}, {false, 250, 0.1f, 1.0f}};
  WriteSave(File(), d);
  // The keys match the field names letter for letter, unusual spellings included, so renaming one
  // changes the text format.
  const std::string want =
      "{\"levels\": [{\"isLevelCompleted\": false, \"islevelUnlocked\": true, \"startsCollected\": 0}, "
      "{\"isLevelCompleted\": true, \"islevelUnlocked\": true, \"startsCollected\": 3}], "
      "\"cats\": [{\"isUnlock\": true, \"price\": 0, \"speed\": 0.5, \"jumpSpeed\": 0.25}, "
      "{\"isUnlock\": false, \"price\": 250, \"speed\": 0.1, \"jumpSpeed\": 1}]}\n";
  // The first call relies on the default save path in the data directory and the second names it,
  // and both must print the same.
  for (const auto& args : {std::vector<std::string>{"dump"}, std::vector<std::string>{"dump", File()}}) {
    const CommandRun r = Call(SaveCommand, args, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
  EXPECT_EQ(PlayerDataFromJson(want).Error(), "");
  // Comparing whole records shows that the short printed form loses nothing: 0.1 parses back to
  // the same float as 0.1f.
  EXPECT_EQ(*PlayerDataFromJson(want), d);
}

TEST_F(ProgressTest, SaveCommandsAnswerWithTheirExitStatus) {
  WriteSave(File(), Record(20, 8));
  const std::string bad = (dir.path() / "bad.dat").string();
  // The explicit length keeps the leading zero byte. Two bytes are too few for the root id, hence
  // the error at byte 1.
  WriteBytes(bad, std::string("\0\1", 2));
  const std::string missing = (dir.path() / "none.dat").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outHas, errHas;
  };
  // The rows cover the three statuses: 0 for a good file, 1 for one that cannot be read or
  // decoded, and 2 for a missing file argument, an unknown verb or no arguments.
  for (const Case& c : std::vector<Case>{
           {{"check", File()}, 0, "valid save file, 20 levels, 8 cats", ""},
           {{"check", bad}, 1, "", bad + " is not a valid save file: unexpected end of data reading root id at byte 1"},
           {{"dump", bad}, 1, "", bad + " is not a valid save file"},
           {{"dump", missing}, 1, "", missing + " is not a valid save file: cannot open: No such file or directory"},
           {{"check"}, 2, "", "usage: housecat save"},
           {{"load", File()}, 2, "", "usage: housecat save"},
           {{}, 2, "", "usage"},
       }) {
    const CommandRun r = Call(SaveCommand, c.args, dir.path().string());
    EXPECT_EQ(r.status, c.status) << c.args.size() << r.err;
    // Only a substring has to match, so the usage text or the advice after an error can grow
    // without breaking a row.
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
}

TEST_F(ProgressTest, PrefsDumpShowsTheStoredSettingsWithoutCreatingAny) {
  CommandRun r = Call(PrefsCommand, {"dump"}, dir.path().string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{}\n");
  // This must be checked before the store below is opened and written.
  EXPECT_FALSE(std::filesystem::exists(SettingsStore::FileIn(dir.path())));

  {
    // The store goes out of scope before the next dump, which therefore has to read the values
    // from disk.
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("sound", 0);
    store->SetInt("coin", 15);
    store->SetFloat("cash", 0.1f);
    store->SetString("note", "a \"quoted\" word");
  }
  r = Call(PrefsCommand, {"dump"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.err;
  // The entries come out sorted by key whatever the order of the Set calls, and the quotes inside
  // the note are escaped to keep the JSON valid.
  EXPECT_EQ(r.out, "{\n  \"cash\": 0.1,\n  \"coin\": 15,\n  \"note\": \"a \\\"quoted\\\" word\",\n  \"sound\": 0\n}\n");
  EXPECT_EQ(Call(PrefsCommand, {"show"}, dir.path().string()).status, 2);
}

TEST_F(ProgressTest, StartStorageOpensTheSettingsInTheGivenDirectory) {
  std::string error;
  // Both levels are missing when StartStorage is called, so it has to cope with a path whose
  // parent does not exist.
  const auto given = dir.path() / "nested" / "data";
  ASSERT_TRUE(StartStorage(given.string(), error)) << error;
  EXPECT_EQ(PersistentDataPath(), given);
  EXPECT_EQ(StoredSettings::Current().File(), SettingsStore::FileIn(given));
  EXPECT_EQ(DataManager::SavePath(), given.string() + "/io.housecat.game.dat");
  // The settings store is process-wide, so it is closed before StartStorage is tried again with
  // another directory.
  StoredSettings::Close();

  // With a regular file as its parent, the directory "sub" cannot be created, and StartStorage
  // must report that through its return value and the error text.
  WriteBytes((dir.path() / "plain").string(), "x");
  EXPECT_FALSE(StartStorage((dir.path() / "plain" / "sub").string(), error));
  EXPECT_NE(error.find("cannot create data directory"), std::string::npos) << error;
}

TEST_F(ProgressTest, TheDefaultRecordComesFromTheAssets) {
  RegisterProgressTypes();
  std::string error;
  const auto record = Assets::Load<PlayerData>("Config/DefaultPlayerData", &error);
  ASSERT_TRUE(record) << error;
  ASSERT_EQ(record->levels.size(), 20u);
  ASSERT_EQ(record->cats.size(), 8u);
  EXPECT_TRUE(record->levels[0].islevelUnlocked);
  EXPECT_FALSE(record->levels[1].islevelUnlocked);
  EXPECT_TRUE(record->cats[0].isUnlock);
  EXPECT_EQ(record->cats[0].price, 0);
}

TEST(PlayerDataJson, NamesWhatIsWrongWithARecord) {
  // A message gives the path to the fault, with indexes from zero. An absent list is reported as
  // "should be a list", while an absent number is called missing. The number 1 does not pass for
  // true, and 1.5 is refused, not rounded.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "the record should be an object"},
      {"{", "not valid JSON"},
      {R"({"levels": [], "cats": [], "coins": 3})", "the record has no field 'coins'"},
      {R"({"levels": []})", "cats should be a list"},
      {R"({"levels": [{"isLevelCompleted": 1, "islevelUnlocked": true, "startsCollected": 0}], "cats": []})",
       "levels[0].isLevelCompleted should be true or false"},
      {R"({"levels": [{"isLevelCompleted": true, "islevelUnlocked": true}], "cats": []})",
       "levels[0].startsCollected is missing"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 1.5, "speed": 0, "jumpSpeed": 0}]})",
       "cats[0].price should be a 32-bit whole number"},
      {R"({"levels": [], "cats": [{"isUnlock": true, "price": 1, "speed": 0, "jumpSpeed": 0, "x": 1}]})",
       "cats[0] has fields other than the record's own"},
  };
  // The full text is compared, so a change of wording in the JSON reader has to be made in this
  // table too.
  for (const auto& [text, error] : cases) EXPECT_EQ(PlayerDataFromJson(text).Error(), error) << text;
}

}  // namespace
}  // namespace hc::test
