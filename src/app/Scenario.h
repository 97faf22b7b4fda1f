#pragma once
// Scenario scripts: the way end-to-end tests and bug reports drive the game
// like a player would. One command per line, '#' starts a comment, arguments
// are separated by blanks, double quotes hold an argument with blanks (\" and
// \\ inside). A TARGET is a path from a scene root ("Canvas/HUD/Timer"), a
// behaviour type ("GameManager": the scene's single instance) or Type.field
// ("GameManager.timmer": the object or component that field holds).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hc {

class Engine;
class SceneObject;
class Component;

struct ScenarioCommand {
  std::string file;
  int line = 0;
  std::vector<std::string> words;  // words[0] is the command
  std::string Text() const;
};

// Splits one line into words; false with `error` set on a bad quote.
bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// A whole word as a float (as strtof reads it); false when anything is left
// over or nothing was read. Shared by the command line and the commands.
bool ParseFloat(const std::string& word, float& out);

// Parses a whole script; false with `error` ("file:line: why") on the first
// line that cannot be read, or at its last line when it holds no command at
// all: a script that checks nothing would pass whatever the game did.
bool ParseScenario(const std::string& text, const std::string& file, std::vector<ScenarioCommand>& out,
                   std::string& error);

// What a command found out: nothing to wait for, wait more frames, or failed.
struct StepResult {
  enum class Kind { Done, Wait, Fail } kind = Kind::Done;
  std::string expected;
  std::string actual;
  static StepResult Ok() { return {}; }
  static StepResult Waiting() { return {Kind::Wait, {}, {}}; }
  static StepResult Failed(std::string expected, std::string actual) {
    return {Kind::Fail, std::move(expected), std::move(actual)};
  }
};

// A command's handler. It is called once when the command starts
// (`firstCall` true) and again before each later frame while it returns Wait.
using ScenarioHandler = std::function<StepResult(const ScenarioCommand&, bool firstCall)>;

// Checks a command's arguments when the script is read, so a script that can
// never finish (`wait nan`) or would store something other than it says is a
// parse error before anything starts: empty when fine, else why not.
using ScenarioCheck = std::function<std::string(const ScenarioCommand&)>;

struct ScenarioCommandInfo {
  int minArgs = 0;
  int maxArgs = 0;  // -1: any
  ScenarioHandler run;
  ScenarioCheck check;
};

// The longest any one command may wait: an hour of game time (the longest
// soak plays ten minutes). A wait that cannot end in reasonable time reads
// as the mistake it is, not as a run that hangs the suite.
inline constexpr double kMaxScenarioSeconds = 3600;
inline constexpr long long kMaxScenarioFrames = 3600LL * 60;  // an hour at 60 frames a second

// Argument readers for checks and handlers alike: true only when the whole
// word is such a number. Seconds are finite, not negative and at most
// kMaxScenarioSeconds.
bool ReadScenarioSeconds(const std::string& word, double& out);
bool ReadScenarioWholeNumber(const std::string& word, long long lo, long long hi, long long& out);
// The first of `words` from index `from` on that is not a number of seconds,
// as an error text ("'nan' is not a number of seconds"); empty when all are.
std::string CheckScenarioSeconds(const ScenarioCommand& c, size_t from, size_t to);

// The commands the runner knows. Later subsystems add theirs (input, UI,
// stored settings, save file, ads) through Register.
class ScenarioCommands {
 public:
  static ScenarioCommands& Global();
  void Register(const std::string& name, int minArgs, int maxArgs, ScenarioHandler run, ScenarioCheck check = {});
  const ScenarioCommandInfo* Find(const std::string& name) const;
  // Registers the engine's own commands (frames, wait, load, call, set, expect ...).
  void RegisterCore();

 private:
  std::map<std::string, ScenarioCommandInfo> commands_;
};

// Target look-up shared by commands.
struct ScenarioTarget {
  SceneObject* object = nullptr;
  Component* component = nullptr;  // set for Type and Type.field targets
};
std::optional<ScenarioTarget> ResolveTarget(const std::string& text, std::string& error);

class ScenarioRunner {
 public:
  explicit ScenarioRunner(std::vector<ScenarioCommand> commands);
  // Runs commands until one waits; call before every frame. Returns false
  // once the script has ended (passed or failed).
  bool Step();
  bool Failed() const { return failed_; }
  bool Finished() const { return index_ >= commands_.size() || failed_; }
  // The game stopped before the script ended (it quit, or a frame limit
  // ended the run; `why` says which). The lines left that check what a quit
  // leaves behind (the device's record, the save file, the stored settings)
  // still run; the first other line left fails the script, named with the
  // line the game stopped at, for its checks never happened.
  void Stopped(const std::string& why);
  // The report of the failed expectation.
  const std::string& Report() const { return report_; }

 private:
  std::vector<ScenarioCommand> commands_;
  size_t index_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::string report_;
};

}  // namespace hc
