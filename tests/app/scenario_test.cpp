/*
 * Exercises the text scripts that drive the app: a line is split into words, lines become commands
 * that remember their line number, and a runner steps those commands against a live engine. The
 * command table is global and must be filled by RegisterCore before a script is parsed. Scripts
 * run in a small world, a Box carrying a Probe and a Lid child, which they read and change by
 * path. Messages are compared as whole strings, so their wording and spacing are part of the
 * contract. Command-line options are checked separately at the end.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/Probe.h"

namespace hc::test {
namespace {

TEST(ScenarioParsing, WordsQuotesAndEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // A quoted pair with nothing inside still yields a word, so that row has four words, while a
  // comment line yields none. In the raw strings \n is two characters, and the splitter has to
  // turn them into one newline.
  const Case cases[] = {
      {"expect text Canvas/HUD/Timer \"01:05\"", {"expect", "text", "Canvas/HUD/Timer", "01:05"}},
      {"  set-pref coin 10   # a comment", {"set-pref", "coin", "10"}},
      {R"(expect log "say \"hi\" \\ bye")", {"expect", "log", R"(say "hi" \ bye)"}},
      {"expect text A \"\"", {"expect", "text", "A", ""}},
      {R"(press-gui "Show\nRewarded Ad")", {"press-gui", "Show\nRewarded Ad"}},
      {"# only a comment", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(SplitScenarioLine(c.line, words, error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  std::vector<std::string> words;
  std::string error;
  EXPECT_FALSE(SplitScenarioLine("expect log \"open", words, error));
  EXPECT_EQ(error, "unterminated quote");
  EXPECT_FALSE(SplitScenarioLine(R"(expect log "a\tb")", words, error));
  EXPECT_EQ(error, R"(unknown escape \t (only \", \\ and \n))");
  // A command prints back as a line that parses to the same words.
  ScenarioCommand c;
  // These are C++ escapes, so the word holds a real newline and real quotes, which Text() must
  // quote and escape again. The words vector went through two failed splits first, and nothing
  // from them may remain in the result.
  c.words = {"press-gui", "Show\nRewarded \"Ad\""};
  ASSERT_TRUE(SplitScenarioLine(c.Text(), words, error));
  EXPECT_EQ(words, c.words);
}

TEST(ScenarioParsing, UnknownCommandsAndWrongArityAreReportedWithTheirLine) {
  // The table outlives a single test and the fixture below registers again for its own tests, so
  // repeated registration has to be harmless.
  ScenarioCommands::Global().RegisterCore();
  std::vector<ScenarioCommand> out;
  std::string error;
  EXPECT_FALSE(ParseScenario("frames 1\njump high\n", "s.scenario", out, error));
  EXPECT_EQ(error, "s.scenario:2: unknown command 'jump'");
  EXPECT_FALSE(ParseScenario("\n\nframes\n", "s.scenario", out, error));
  EXPECT_EQ(error, "s.scenario:3: 'frames' takes 1 arguments, got 0");
  EXPECT_FALSE(ParseScenario("expect scene\n", "s.scenario", out, error));
  ASSERT_TRUE(ParseScenario("frames 2\nexpect field A.b >= 3\n", "s.scenario", out, error));
  EXPECT_EQ(out[1].line, 2);
}

class ScenarioRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    ScenarioCommands::Global().RegisterCore();
    Log::SetEcho(false);
    // The log is shared by the whole process, so entries from an earlier test could otherwise
    // satisfy or spoil a log expectation here.
    Log::Clear();
    SceneObject* o = engine.CreateObject("Box");
    probe = o->AddComponent<Probe>();
    probe->buddy = engine.CreateObject("Lid", o);
    engine.Find("Box/Lid")->SetPosition({1, 2, 3});
  }
  // Runs the script to its end, one frame per step.
  ScenarioRunner Run(const std::string& text) {
    std::vector<ScenarioCommand> cmds;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(ParseScenario(text, "t.scenario", cmds, error)) << error;
    ScenarioRunner r(std::move(cmds));
    // The cap keeps a wait that never ends from hanging the test: 1000 frames at 1/60 s are about
    // 16.7 s of game time.
    for (int i = 0; i < 1000 && r.Step(); ++i) engine.Frame(1.0f / 60);
    return r;
  }
  Engine engine;
  Probe* probe = nullptr;
};

TEST_F(ScenarioRun, TargetsFieldsCallsAndWaits) {
  // Box.counter and Probe.counter reach the same field, by object and by component type. It goes
  // from 0 to 4 by the call and to 6 by the set, which satisfies "> 5.5" and the check after the
  // run.
  auto r = Run(
      "expect field Box.counter 0\n"
      "call Probe Add 4\n"
      "expect field Probe.counter = 4\n"
      "set Box.counter 6\n"
      "expect field Box.counter > 5.5\n"
      "expect field Probe.buddy.position.y 2\n"
      "expect active Probe.buddy true\n"
      "set Box/Lid.active false\n"
      "wait-until Box/Lid inactive 1\n"
      "wait 0.5\n"
      "frames 3\n"
      "expect field Box.label probe\n");
  EXPECT_FALSE(r.Failed()) << r.Report();
  EXPECT_EQ(probe->counter, 6);
  EXPECT_FALSE(engine.FindByPath("Box/Lid")->ActiveSelf());
}

TEST_F(ScenarioRun, AFailedExpectationStopsTheScriptWithFileLineExpectedAndActual) {
  auto r = Run("expect field Box.counter 0\nexpect field Box.counter >= 2\ncall Probe Poke\n");
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Report(), "t.scenario:2: expect field Box.counter >= 2\n  expected: >= 2\n  actual:   0");
  EXPECT_EQ(probe->counter, 0) << "nothing after the failure runs";
  auto missing = Run("expect text Nowhere \"x\"\n");
  // The echoed command drops the quotes because a plain x needs none, while the expected value is
  // shown quoted.
  EXPECT_EQ(missing.Report(), "t.scenario:1: expect text Nowhere x\n  expected: text \"x\"\n  actual:   no object at 'Nowhere'");
}

TEST_F(ScenarioRun, LogExpectations) {
  Log::Info("File Created");
  auto r = Run("expect log \"File Created\"\nexpect log-count \"File Created\" 1\nclear-log\nexpect no-log \"File Created\"\n");
  EXPECT_FALSE(r.Failed()) << r.Report();
}

TEST(CommandLine, FlagsAndErrors) {
  AppOptions o;
  std::string error;
  const char* good[] = {"housecat", "--headless", "--seed", "7", "--frame-time", "0.02", "--scene", "Home",
                        "--data-dir", "/tmp/x", "--script", "a.scenario"};
  ASSERT_TRUE(ParseCommandLine(12, good, o, error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
  EXPECT_EQ(o.scene, "Home");
  struct Bad {
    std::vector<const char*> argv;
    const char* message;
  };
  const Bad bad[] = {{{"housecat", "--fly"}, "unknown option '--fly'"},
                     {{"housecat", "--seed"}, "--seed needs a value"},
                     {{"housecat", "--seed", "x"}, "--seed takes a whole number, got 'x'"},
                     {{"housecat", "--frame-time", "0"}, "--frame-time takes seconds between 0 and 1, got '0'"}};
  for (const Bad& b : bad) {
    AppOptions x;
    EXPECT_FALSE(ParseCommandLine(static_cast<int>(b.argv.size()), b.argv.data(), x, error));
    EXPECT_EQ(error, b.message);
  }
  AppOptions tool;
  const char* dump[] = {"housecat", "save", "dump", "f.dat", "--data-dir", "d"};
  ASSERT_TRUE(ParseCommandLine(6, dump, tool, error));
  // Words that belong to no option are gathered in order; --data-dir takes "d" as its value, so
  // neither lands in the command.
  EXPECT_EQ(tool.command, (std::vector<std::string>{"save", "dump", "f.dat"}));
  EXPECT_EQ(tool.dataDir, "d");
}

}  // namespace
}  // namespace hc::test
