/*
 * Tests the scenario script language from a raw line to a finished run, and the parsing of
 * command-line options. The parsing tests feed text to SplitScenarioLine and ParseScenario and
 * compare words or whole error messages, so rewording a message breaks them. The run tests hand
 * the parsed commands to a ScenarioRunner and alternate its steps with engine frames over a small
 * scene with a Probe. Commands sit in one global registry that must be filled before a script is
 * parsed.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/CatCommands.h"
#include "app/ProgressCommands.h"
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
  // Two pairs of quotes with nothing between them give an empty word, not a missing one, and a
  // line holding just a comment succeeds with no words at all.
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
  // These two are reused by the calls below, and the loop at the end compares words for equality,
  // so SplitScenarioLine has to replace earlier content, not append to it.
  std::vector<std::string> words;
  std::string error;
  EXPECT_FALSE(SplitScenarioLine("expect log \"open", words, error));
  EXPECT_EQ(error, "unterminated quote");
  // In the raw string the script holds a backslash followed by t, not a tab character.
  EXPECT_FALSE(SplitScenarioLine(R"(expect log "a\tb")", words, error));
  EXPECT_EQ(error, R"(unknown escape \t (only \", \\ and \n))");
  // A command prints back as a line that parses to the same words.
  ScenarioCommand c;
  // Words that would not survive being printed bare: a newline and quotes need escapes, #1 could
  // be taken for a comment, and a carriage return has no escape in the accepted set, so it must
  // come through as the raw character.
  for (const std::vector<std::string>& w : {std::vector<std::string>{"press-gui", "Show\nRewarded \"Ad\""},
                                            std::vector<std::string>{"expect", "log", "#1"},
                                            std::vector<std::string>{"expect", "log", "a\rb"}}) {
    c.words = w;
    ASSERT_TRUE(SplitScenarioLine(c.Text(), words, error));
    EXPECT_EQ(words, c.words) << c.Text();
  }
}

TEST(ScenarioParsing, UnknownCommandsAndWrongArityAreReportedWithTheirLine) {
  ScenarioCommands::Global().RegisterCore();
  std::vector<ScenarioCommand> out;
  std::string error;
  EXPECT_FALSE(ParseScenario("frames 1\njump high\n", "s.scenario", out, error));
  EXPECT_EQ(error, "s.scenario:2: unknown command 'jump'");
  EXPECT_FALSE(ParseScenario("\n\nframes\n", "s.scenario", out, error));
  EXPECT_EQ(error, "s.scenario:3: 'frames' takes 1 arguments, got 0");
  EXPECT_FALSE(ParseScenario("expect scene\n", "s.scenario", out, error));
  ASSERT_TRUE(ParseScenario("frames 2\nexpect field A.b >= 3\n", "s.scenario", out, error));
  // The index holds only if the failed parses above left no commands in front of this script's
  // own.
  EXPECT_EQ(out[1].line, 2);
}

// Arguments that would make a command wait forever, or store another value
// than the script says, fail when the script is read.
TEST(ScenarioParsing, ArgumentsThatCannotWorkAreParseErrors) {
  // An unregistered command fails as unknown before its arguments matter, which would hide the
  // messages tested here. Tests in one process repeat the core registration, so repeating it must
  // be harmless.
  ScenarioCommands::Global().RegisterCore();
  RegisterCatCommands();
  RegisterProgressCommands();
  // The limits fit together: 216000 frames at 60 a second are 3600 seconds. The out-of-range
  // values sit just past an edge where possible, such as 3600.5, 216001 and -2147483649, which is
  // one below the smallest 32-bit integer.
  const std::pair<const char*, const char*> bad[] = {
      {"wait nan", "'wait': 'nan' is not a number of seconds (0 to 3600)"},
      {"wait inf", "'wait': 'inf' is not a number of seconds (0 to 3600)"},
      {"wait 1e999", "'wait': '1e999' is not a number of seconds (0 to 3600)"},
      {"wait -1", "'wait': '-1' is not a number of seconds (0 to 3600)"},
      {"wait-scene Home nan", "'wait-scene': 'nan' is not a number of seconds (0 to 3600)"},
      {"wait-until Box active soon", "'wait-until': 'soon' is not a number of seconds (0 to 3600)"},
      {"wait-until Box awake", "'wait-until': 'awake' is not active or inactive"},
      {"random-input nan 1", "'random-input': 'nan' is not a number of seconds (0 to 3600)"},
      {"random-input 1 1.5", "'random-input': '1.5' is not a whole seed (0 to 4294967295)"},
      {"random-input 1 2 Cat 0 0 0 1 1 inf", "'random-input': 'inf' is not a number"},
      {"random-input 1 2 Cat 0 0", "'random-input': a box takes TARGET X0 Y0 Z0 X1 Y1 Z1"},
      {"set-pref coin 99999999999", "'set-pref': '99999999999' is out of range for a stored whole number"},
      {"set-pref cash 1e999", "'set-pref': '1e999' is out of range for a stored number"},
      {"expect pref coin -2147483649", "'expect pref': '-2147483649' is out of range for a stored whole number"},
      {"frames abc", "'frames': 'abc' is not a number of frames (0 to 216000)"},
      {"frames 1.5", "'frames': '1.5' is not a number of frames (0 to 216000)"},
      {"frames -3", "'frames': '-3' is not a number of frames (0 to 216000)"},
      {"expect log-count \"x\" two", "'expect log-count': 'two' is not a number of lines"},
      // Waits that could not end in reasonable time.
      {"wait 1e300", "'wait': '1e300' is not a number of seconds (0 to 3600)"},
      {"wait 3600.5", "'wait': '3600.5' is not a number of seconds (0 to 3600)"},
      {"frames 216001", "'frames': '216001' is not a number of frames (0 to 216000)"},
      {"wait-field Box.counter = 1 1e300", "'wait-field': '1e300' is not a number of seconds (0 to 3600)"},
      {"wait-field Box.counter =< 1", "'wait-field': '=<' is not one of = != < <= > >="},
      {"expect field Box.counter => 1", "'expect field': '=>' is not one of = != < <= > >="},
      {"call Probe Add 1 2", "'call' takes 2 to 3 arguments, got 4"},
  };
  for (const auto& [line, message] : bad) {
    std::vector<ScenarioCommand> out;
    std::string error;
    // The valid first line makes each bad line the second, so the expected prefix also proves that
    // the message names the faulty line and not the start of the script.
    EXPECT_FALSE(ParseScenario(std::string("frames 1\n") + line + "\n", "s.scenario", out, error)) << line;
    EXPECT_EQ(error, std::string("s.scenario:2: ") + message);
  }
  std::vector<ScenarioCommand> out;
  std::string error;
  // A script without a command checks nothing.
  EXPECT_FALSE(ParseScenario("# only words\n\n", "s.scenario", out, error));
  EXPECT_EQ(error, "s.scenario:2: no command in the script");
  // Both ends of the ranges are accepted: 0 and 3600 seconds, 0 frames, and the largest 32-bit
  // integer for coin. The word nan passes as the value of name though it is refused as a number of
  // seconds, so the refusal depends on the kind of argument.
  EXPECT_TRUE(ParseScenario("wait 0\nwait 3600\nwait 2.5\nwait-scene Home 10\nframes 0\nrandom-input 600 2024 Cat -4.95 -0.05 "
                            "-3.95 4.95 2.5 3.95\nset-pref coin 2147483647\nset-pref cash 0.5\nset-pref name nan\n"
                            "expect log-count \"x\" 0\n",
                            "s.scenario", out, error))
      << error;
}

// Builds a new engine for each test, with a Probe on Box and a child Lid that the probe's buddy
// refers to. Scripts can therefore reach the same counter as Box.counter or Probe.counter, and the
// same child as Box/Lid or Probe.buddy.
class ScenarioRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    ScenarioCommands::Global().RegisterCore();
    Log::SetEcho(false);
    // The log outlives the fixture, so lines from an earlier test would otherwise be counted by
    // the log expectations.
    Log::Clear();
    SceneObject* o = engine.CreateObject("Box");
    probe = o->AddComponent<Probe>();
    probe->buddy = engine.CreateObject("Lid", o);
    // Each axis has a different value, so a check that reads y as 2 cannot pass by reading x or z.
    engine.Find("Box/Lid")->SetPosition({1, 2, 3});
  }
  // Runs the script to its end, one frame per step.
  ScenarioRunner Run(const std::string& text) {
    std::vector<ScenarioCommand> cmds;
    std::string error;
    // An ASSERT needs a function returning void, so a parse error is recorded here without leaving
    // the function.
    EXPECT_TRUE(ParseScenario(text, "t.scenario", cmds, error)) << error;
    ScenarioRunner r(std::move(cmds));
    // Step comes before the frame and returns false once the script has ended or failed, so no
    // frame follows the last step. The cap of 1000 frames is about 16.7 seconds of game time; keep
    // a script's waits below that.
    for (int i = 0; i < 1000 && r.Step(); ++i) engine.Frame(1.0f / 60);
    return r;
  }
  Engine engine;
  // Not owned here: the component belongs to Box. Tests read it directly to check a script's
  // effect without relying on the script's own expectations.
  Probe* probe = nullptr;
};

TEST_F(ScenarioRun, TargetsFieldsCallsAndWaits) {
  // The counter goes from 0 to 4 by the call, then to 6 by the set, which overwrites and does not
  // add. A missing operator means equality, and the integer 6 is compared with the fraction 5.5.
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
  // The echoed command is rebuilt from its words, so the quotes around x are gone; the expected
  // line adds its own.
  EXPECT_EQ(missing.Report(), "t.scenario:1: expect text Nowhere x\n  expected: text \"x\"\n  actual:   no object at 'Nowhere'");
}

// A check that could not fail, whatever the game did, fails instead: a value
// a number cannot be compared with, an argument read as something else, a
// scene that never loaded.
TEST_F(ScenarioRun, ChecksThatCouldNotFailAreFailures) {
  // Compared as text, 0 != 5x would hold for any counter value. These scripts do parse, as Run
  // expects, so the failures come from running them.
  const std::pair<const char*, const char*> cases[] = {
      {"expect field Box.counter != 5x\n", "expected: a number for Box.counter\n  actual:   5x"},
      {"wait-field Box.counter != true 1\n", "expected: a number for Box.counter\n  actual:   true"},
      {"call Probe Add 4x\n", "expected: Add takes a whole number\n  actual:   4x"},
      {"call Probe Poke now\n", "expected: Poke takes no argument\n  actual:   now"},
      {"load Nowhere\n", "expected: scene Nowhere loaded"},
  };
  for (const auto& [script, report] : cases) {
    auto r = Run(script);
    EXPECT_TRUE(r.Failed()) << script;
    EXPECT_NE(r.Report().find(report), std::string::npos) << r.Report();
  }
  // Still 0 after all the cases share one probe, so 4x was not read as 4 and added.
  EXPECT_EQ(probe->counter, 0);
}

// The game stopped with lines left (it quit, or a frame limit ended the run):
// the line it stopped on fails the script; a script that had ended passes.
TEST_F(ScenarioRun, AGameThatStopsBeforeTheScriptEndsFailsAtTheLineLeft) {
  std::vector<ScenarioCommand> cmds;
  std::string error;
  ASSERT_TRUE(ParseScenario("call Probe Add 1\nframes 5\nexpect field Box.counter 1\n", "t.scenario", cmds, error));
  // Takes a copy, because the commands are used again below.
  ScenarioRunner stopped(cmds);
  ASSERT_TRUE(stopped.Step());  // the call ran; the frames wait
  stopped.Stopped("the game quit");
  EXPECT_TRUE(stopped.Failed());
  EXPECT_EQ(stopped.Report(),
            "t.scenario:2: frames 5\n  expected: the game running, to run this line and the 1 after it\n"
            "  actual:   the game quit while this line ran");
  // With just the first command, one Step finishes the script, so the stop that follows has no
  // line left to blame.
  ScenarioRunner done(std::vector<ScenarioCommand>(cmds.begin(), cmds.begin() + 1));
  EXPECT_FALSE(done.Step());
  done.Stopped("the game quit");
  EXPECT_FALSE(done.Failed()) << done.Report();
}

TEST_F(ScenarioRun, LogExpectations) {
  // Logged after SetUp cleared the log, so the count is exactly 1, and no-log can pass only
  // because clear-log ran before it.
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
  // The refused seed is 2 to the power 64 and the refused frame count 2 to the power 63, each one
  // past its limit. The -1 matters because the C library's unsigned conversions accept a minus
  // sign and wrap it to a huge value.
  const Bad bad[] = {{{"housecat", "--fly"}, "unknown option '--fly'"},
                     {{"housecat", "--seed"}, "--seed needs a value"},
                     {{"housecat", "--seed", "x"}, "--seed takes a whole number from 0 to 18446744073709551615, got 'x'"},
                     {{"housecat", "--frame-time", "0"}, "--frame-time takes seconds between 0 and 1, got '0'"},
                     // Beyond range is refused, not clamped to the limit.
                     {{"housecat", "--seed", "18446744073709551616"},
                      "--seed takes a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
                     {{"housecat", "--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, got '-1'"},
                     {{"housecat", "--frames", "9223372036854775808"},
                      "--frames takes a whole number from 0 to 9223372036854775807, got '9223372036854775808'"},
                     {{"housecat", "--frames", "3x"}, "--frames takes a whole number from 0 to 9223372036854775807, got '3x'"},
                     {{"housecat", "--screenshot-at", "nan", "f.png"}, "--screenshot-at takes seconds, got 'nan'"},
                     {{"housecat", "--screenshot-at", "inf", "f.png"}, "--screenshot-at takes seconds, got 'inf'"},
                     {{"housecat", "--size", "1280"}, "--size takes WIDTHxHEIGHT in pixels (16 to 8192), got '1280'"},
                     {{"housecat", "--size", "1280x720p"}, "--size takes WIDTHxHEIGHT in pixels (16 to 8192), got '1280x720p'"},
                     {{"housecat", "--size", "8x8"}, "--size takes WIDTHxHEIGHT in pixels (16 to 8192), got '8x8'"},
                     {{"housecat", "--data-dir", ""}, "--data-dir needs a directory, got an empty value"}};
  for (const Bad& b : bad) {
    // Fresh options for each case keep settings from one command line out of the next.
    AppOptions x;
    EXPECT_FALSE(ParseCommandLine(static_cast<int>(b.argv.size()), b.argv.data(), x, error));
    EXPECT_EQ(error, b.message);
  }
  AppOptions sized;
  const char* size[] = {"housecat", "--offscreen", "--size", "1280x720"};
  ASSERT_TRUE(ParseCommandLine(4, size, sized, error));
  EXPECT_EQ(sized.width, 1280);
  EXPECT_EQ(sized.height, 720);
  AppOptions big;
  const char* top[] = {"housecat", "--seed", "18446744073709551615"};
  ASSERT_TRUE(ParseCommandLine(3, top, big, error)) << error;
  // The largest 64-bit value itself is accepted, one below the refused seed above.
  EXPECT_EQ(big.seed, UINT64_MAX);
  AppOptions tool;
  const char* dump[] = {"housecat", "save", "dump", "f.dat", "--data-dir", "d"};
  ASSERT_TRUE(ParseCommandLine(6, dump, tool, error));
  // Words that are not options are collected in order as the command, and an option after them is
  // still recognised.
  EXPECT_EQ(tool.command, (std::vector<std::string>{"save", "dump", "f.dat"}));
  EXPECT_EQ(tool.dataDir, "d");
}

}  // namespace
}  // namespace hc::test
