/*
 * Drives scene loading end to end: a test writes JSON scenes and templates into a temporary asset
 * root, asks the engine to load them, then checks the objects that result, or the error text and
 * an unchanged object count. The fixture registers the types and loaders and sets the asset root
 * before a test body runs. The asset root, the log and the probe journal are reached through
 * static or free functions rather than through the fixture's engine, so SetUp sets or clears them
 * afresh. The last two tests step frames by hand to watch a background load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneData.h"
#include "support/Probe.h"

namespace hc::test {
namespace {

namespace fs = std::filesystem;

// A throwaway asset root with a build list, scenes and templates.
class SceneDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    RegisterSceneLoaders();
    Log::SetEcho(false);
    Log::Clear();
    Journal().clear();
    // The process id keeps test processes running side by side apart, and the test name does the
    // same for tests within one process.
    root = fs::temp_directory_path() / ("hc-scene-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a directory of the same name, since process ids are reused.
    // Removing a path that does not exist is no error.
    fs::remove_all(root);
    // An ofstream does not create parent directories, so both must exist before the first Write.
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    Assets::SetRoot(root);
    engine.SetSceneSource(MakeJsonSceneSource());
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the caller's next load reads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Reuses the one scene name "Bad", which is why the expected messages start with
  // "scenes/Bad.json". A scene that loads after all fails the test here, before its message is
  // compared.
  std::string LoadError(const std::string& sceneText) {
    Write("scenes/Bad.json", sceneText);
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("Bad", &error));
    return error;
  }
  fs::path root;
  Engine engine;
};

// A refers to B and B/Inner, which come later in the file, so references can be resolved only once
// the objects they name exist. The journal then shows "a:create" with the lower-case label from
// the file, not the object name "A": the field was already set when the hook ran.
TEST_F(SceneDataTest, FieldsReferencesAndBindingsAreSetBeforeCreationHooks) {
  Write("scenes/Main.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "a", "counter": 3,
      "buddy": {"ref": "B/Inner"}, "partner": {"ref": "B"}, "friends": [{"ref": "A"}, null],
      "onPoke": {"call": "Probe.Add", "target": {"ref": "B"}, "arg": 5}}]},
    {"name": "B", "active": true, "components": [{"type": "Probe", "label": "b"}],
     "children": [{"name": "Inner", "tag": "Ground", "position": [1, 2, 3]}]}
  ]})");
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  auto* a = engine.Find("A")->GetComponent<Probe>();
  auto* b = engine.Find("B")->GetComponent<Probe>();
  EXPECT_EQ(a->counter, 3);
  // Inner is the one object tagged Ground, so the tag lookup checks the reference without relying
  // on the path lookup that resolved it.
  EXPECT_EQ(a->buddy.Get(), engine.FindWithTag("Ground"));
  EXPECT_EQ(a->partner.Get(), b);
  ASSERT_EQ(a->friends.size(), 2u);
  EXPECT_EQ(a->friends[0].Get(), &a->Owner());
  // A null in the list keeps its place as an empty reference, so the size stays 2 and later
  // entries would not shift.
  EXPECT_FALSE(a->friends[1]);
  // Invoke returns an error text, empty on success. The bound call adds 5 to the counter of B's
  // Probe, whose scene entry sets none, giving 5.
  EXPECT_EQ(Invoke(a->onPoke, &a->Owner()), "");
  EXPECT_EQ(b->counter, 5);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
  EXPECT_EQ(engine.Find("B/Inner")->Position(), Vec3(1, 2, 3));
}

// The template's reference is written "Pair/Right", with the template's own root name, yet the
// placement renames the root to "First". It must still lead to the Right inside that copy, so
// resolving it by the placed name would fail here.
TEST_F(SceneDataTest, TemplateCopiesAreDeepAndPointIntoTheCopy) {
  Write("prefabs/Pair.json", R"({"object": {"name": "Pair", "children": [
    {"name": "Left", "components": [{"type": "Probe", "label": "left", "buddy": {"ref": "Pair/Right"}}]},
    {"name": "Right", "position": [1, 0, 0]}]}})");
  Write("scenes/Main.json", R"({"objects": [{"template": "Prefabs/Pair", "name": "First", "position": [5, 0, 0],
     "overrides": {"Left": {"Probe": {"counter": 7}}}}]})");
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  SceneObject* first = engine.Find("First");
  ASSERT_TRUE(first);
  auto* left = first->FindChild("Left")->GetComponent<Probe>();
  EXPECT_EQ(left->counter, 7);
  EXPECT_EQ(left->buddy.Get(), first->FindChild("Right"));

  // The same template is now spawned directly. The counter of 7 came from the scene's overrides,
  // so a 0 here shows that they were applied to the placed copy and not written into the shared
  // template.
  auto tmpl = Assets::Load<Template>("Prefabs/Pair");
  ASSERT_TRUE(tmpl);
  SceneObject* spawned = Spawn(*tmpl, Vec3(0, 0, 9), Quat(1, 0, 0, 0));
  EXPECT_EQ(spawned->FindChild("Left")->GetComponent<Probe>()->buddy.Get(), spawned->FindChild("Right"));
  EXPECT_EQ(spawned->FindChild("Left")->GetComponent<Probe>()->counter, 0) << "overrides belong to one placement";

  // A clone starts from the live object, so it keeps the overridden 7, while references inside the
  // cloned tree move to the clone's own objects.
  SceneObject* copy = Clone(*first);
  auto* copyLeft = copy->FindChild("Left")->GetComponent<Probe>();
  EXPECT_EQ(copyLeft->counter, 7);
  EXPECT_EQ(copyLeft->buddy.Get(), copy->FindChild("Right"));
  EXPECT_NE(copyLeft->buddy.Get(), first->FindChild("Right"));
  // First stands at x = 5 and Right at 1 relative to it, so the copy's Right reports 5 + 1 = 6:
  // the clone keeps the root's position and Position includes the parent's.
  EXPECT_NEAR(copy->FindChild("Right")->Position().x, 6.0f, 1e-5);
}

TEST_F(SceneDataTest, BadFilesGiveOneClearMessageAndCreateNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A message names the file, the object's path, the component and field where there is one, then
  // the problem, as in "A/B: Probe has no field 'colour'". In the case with two top-level objects
  // named B, just one has a Probe, and the reference is still ambiguous: the wanted type does not
  // break the tie.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/Bad.json: A: unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "colour": 1}]}]}]})",
       "scenes/Bad.json: A/B: Probe has no field 'colour'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": "three"}]}]})",
       "scenes/Bad.json: A: Probe.counter: expected a whole number, got \"three\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddy": {"ref": "Ghost/Town"}}]}]})",
       "scenes/Bad.json: A: Probe.buddy: reference to 'Ghost/Town' names no object"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": {"ref": "B"}}]}, {"name": "B"}]})",
       "scenes/Bad.json: A: Probe.partner: 'B' has no Probe"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": {"call": "Probe.Jump"}}]}]})",
       "scenes/Bad.json: A: Probe.onPoke: Probe has no operation 'Jump'"},
      {R"({"objects": [{"template": "Prefabs/Missing", "name": "M"}]})",
       "scenes/Bad.json: M: template 'Prefabs/Missing' not found (prefabs/Missing.json)"},
      {R"({"objects": [{"template": "../secrets", "name": "M"}]})",
       "scenes/Bad.json: M: asset path '../secrets' has an empty, '.' or '..' segment"},
      // One of two values for a key would be dropped without a word.
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": 1, "counter": 2}]}]})",
       "scenes/Bad.json: not valid JSON: the key \"counter\" appears twice in one object"},
      // Siblings may share a name until something names one of them.
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddy": {"ref": "B/Leg"}}]},
                       {"name": "B", "children": [{"name": "Leg"}, {"name": "Leg"}]}]})",
       "scenes/Bad.json: A: Probe.buddy: reference to 'B/Leg' is ambiguous: more than one object named 'Leg' is there"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": {"ref": "B"}}]},
                       {"name": "B", "components": [{"type": "Probe"}]}, {"name": "B"}]})",
       "scenes/Bad.json: A: Probe.partner: reference to 'B' is ambiguous: more than one object at the top is named 'B'"},
      {R"({"objects": [{"name": "A", "scale": [1, 0, 1]}]})",
       "scenes/Bad.json: A: scale: expected numbers above 0 and at most 10000, got 0"},
      {R"({"objects": [{"name": "A", "scale": [-1, 1, 1]}]})",
       "scenes/Bad.json: A: scale: expected numbers above 0 and at most 10000, got -1"},
  };
  for (const Case& c : cases) {
    // Counted anew for each case, so objects left behind by one bad file are blamed on that file.
    size_t before = engine.AllObjects().size();
    EXPECT_EQ(LoadError(c.text), c.message);
    EXPECT_EQ(engine.AllObjects().size(), before);
  }
  // Just the start is compared, because the rest of a syntax error is worded by the JSON library.
  EXPECT_NE(LoadError("{\"objects\": [").find("scenes/Bad.json: not valid JSON"), std::string::npos);
}

// Files written to break the loader: each must end in one short message
// naming the file, with nothing created and no crash.
TEST_F(SceneDataTest, HostileFilesEndInAShortMessage) {
  Write("prefabs/Self.json", R"({"object": {"name": "Self", "children": [{"template": "Prefabs/Self"}]}})");
  Write("prefabs/Ping.json", R"({"object": {"name": "Ping", "children": [{"template": "Prefabs/Pong"}]}})");
  Write("prefabs/Pong.json", R"({"object": {"name": "Pong", "children": [{"template": "Prefabs/Ping"}]}})");
  // A chain of templates each one level deep, 70 levels in all.
  for (int i = 0; i < 70; ++i)
    Write("prefabs/Chain" + std::to_string(i) + ".json",
          R"({"object": {"name": "C", "children": [{"template": "Prefabs/Chain)" + std::to_string(i + 1) + R"("}]}})");
  // The chain ends in a template that exists, so the load can fail for its depth alone and not for
  // a missing file.
  Write("prefabs/Chain70.json", R"({"object": {"name": "End"}})");
  // The brackets balance, so this is valid JSON that must be refused for its shape, and the
  // message may quote just the beginning of it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string text;
    std::string message;  // the start of the message
  };
  // The numbers fail at different stages. 1e400 overflows a double and stops the parser; 1e300
  // fits a double but not a float, so the position check refuses it; 5000000000 is above the
  // 32-bit maximum of 2147483647. A child without a name appears in the path under its template's
  // path, as in "Self/Prefabs/Self".
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
       "scenes/Bad.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})",
       "scenes/Bad.json: A: position: expected a list of 3 numbers"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": 5000000000}]}]})",
       "scenes/Bad.json: A: Probe.counter: expected a whole number, got 5000000000, which is out of range"},
      {R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})",
       "scenes/Bad.json: A: layer: expected a whole number"},
      {R"({"objects": [{"template": "Prefabs/Self", "name": "S"}]})",
       "scenes/Bad.json: S: prefabs/Self.json: Self/Prefabs/Self: template 'Prefabs/Self' places itself"},
      {R"({"objects": [{"template": "Prefabs/Ping", "name": "P"}]})",
       "scenes/Bad.json: P: prefabs/Ping.json: Ping/Prefabs/Pong: prefabs/Pong.json: Pong/Prefabs/Ping: templates place "
       "each other: "
       "Prefabs/Ping -> Prefabs/Pong -> Prefabs/Ping"},
      {R"({"objects": [{"template": "Prefabs/Chain0", "name": "C"}]})", "scenes/Bad.json: C: prefabs/Chain0.json: C/Prefabs/Chain1: prefabs/Chain1.json: C/Prefabs/Chain2: "},
      {R"({"objects": [)" + deep + "]}", "scenes/Bad.json: expected an object, got [[[[[[[[[[[[["},
      {R"({"objects": [{"name": ")" + std::string(100000, 'x') + "\x01\"}]}",
       "scenes/Bad.json: not valid JSON: [json.exception.parse_error.101]"},
  };
  for (const Case& c : cases) {
    size_t before = engine.AllObjects().size();
    std::string error = LoadError(c.text);
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error.substr(0, 300);
    // Two of the inputs hold 100000 characters or more, so a message that quoted one whole would
    // break this bound.
    EXPECT_LT(error.size(), 4000u) << error.substr(0, 300);
    EXPECT_EQ(engine.AllObjects().size(), before);
  }
  // Index 6 is the Chain0 case. Its depth message comes after the chain of file names, out of
  // reach of the prefix compared above; inserting a case before it shifts the index.
  EXPECT_NE(LoadError(cases[6].text).find("objects nested deeper than 64 levels"), std::string::npos);
  // The failures are not cached: a mended template loads at once.
  Write("prefabs/Self.json", R"({"object": {"name": "Self"}})");
  Write("scenes/Good.json", R"({"objects": [{"template": "Prefabs/Self", "name": "S"}]})");
  EXPECT_TRUE(engine.LoadSceneNow("Good"));
}

TEST_F(SceneDataTest, BackgroundLoadAdvancesOverSeveralFramesWhilePaused) {
  Write("scenes/Main.json", R"({"objects": [{"name": "Old"}]})");
  Write("scenes/Next.json", R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "new"}]}]})");
  engine.SetBuildList({"Main", "Next"});
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  // With the time scale at 0 no scaled time passes, so the load must advance by frames.
  Time::SetTimeScale(0);
  auto load = engine.LoadSceneInBackground(1);
  std::vector<float> progress;
  // The limit of 20 frames turns a load that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 20 && !load->isDone; ++i) {
    engine.Frame(1.0f / 60);
    progress.push_back(load->progress);
  }
  ASSERT_TRUE(load->isDone);
  EXPECT_GE(progress.size(), 5u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The last entry is the frame that activated the scene, so the one before it shows the ready
  // state.
  EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f) << "ready waits at 0.9 for one frame";
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(engine.ActiveScene().name, "Next");
  EXPECT_EQ(engine.ActiveScene().buildIndex, 1);
  EXPECT_TRUE(engine.Find("New"));
  EXPECT_FALSE(engine.Find("Old"));
}

TEST_F(SceneDataTest, ActivationCanBeHeldBack) {
  Write("scenes/Main.json", R"({"objects": []})");
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  auto load = engine.LoadSceneInBackground("Main");
  // Set before the first frame, so the load cannot activate ahead of the hold.
  load->allowSceneActivation = false;
  // The test above allows 20 frames for a whole load, so after 30 it is the flag that holds this
  // one back, not a lack of frames.
  for (int i = 0; i < 30; ++i) engine.Frame(0.02f);
  EXPECT_FALSE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  load->allowSceneActivation = true;
  engine.Frame(0.02f);
  EXPECT_TRUE(load->isDone);
}

}  // namespace
}  // namespace hc::test
