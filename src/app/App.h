#pragma once
// The application: command line, start-up, the frame loop that drives the
// engine in a window or headless, and the scenario runner.
#include <optional>
#include <string>
#include <vector>

namespace hc {

class Engine;

struct AppOptions {
  bool headless = false;
  bool offscreen = false;     // when headless: draw real frames on an offscreen surface
  std::string dataDir;        // empty: the default data directory
  std::string scene;          // empty: the first scene of the build list
  float frameTime = 1.0f / 60.0f;  // headless seconds per frame
  bool frameTimeSet = false;
  uint64_t seed = 0;
  std::string script;
  long frames = -1;           // stop after this many frames (-1: run on)
  int width = 0, height = 0;  // --size: the offscreen picture (0: the default)
  float screenshotAt = -1;    // seconds of game time
  std::string screenshotFile;
  std::string adsConfig;      // --ads-config: another simulated ad service configuration
  std::vector<std::string> command;  // a tool command ("save dump FILE", ...)
  bool help = false;
  bool version = false;
  bool verbose = false;       // every log line on standard error, not only warnings and errors
};

// Parses argv; on a bad flag returns false with `error` set (exit status 2).
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error);
std::string UsageText();

// Runs the app; returns the process exit status.
int RunApp(const AppOptions& options);

// A fresh data directory for a tool run that was given none (`--data-dir`),
// so a benchmark or the autopilot never touches the player's save; removed
// again, with all in it, when it goes out of scope.
class ScratchDataDir {
 public:
  // When `options.dataDir` is empty, makes housecat-PURPOSE-XXXXXX in the
  // system's temporary directory and points `options.dataDir` at it.
  ScratchDataDir(AppOptions& options, const std::string& purpose);
  ~ScratchDataDir();
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  // Whether this run got a directory of its own.
  bool Made() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Makes `dir` for a tool's recorded pictures; false, with one line on
// standard error naming `tool`, when it cannot be made or is no directory.
bool MakeRecordDirectory(const std::string& dir, const std::string& tool);

// The start-up RunApp, the benchmarks and the tools share, in the order they
// call it (Registration.cpp, the one place that knows every subsystem).
// RegisterAll registers the types, loaders and scenario commands once per
// process; StartServices opens the data directory, the stored settings and
// the log file; SetUpEngine gives an engine its build list, scene source and
// systems. Each returns false with `error` set when something is missing.
void RegisterAll();
// The largest script or scene text read whole: scripts are a few KiB.
inline constexpr size_t kMaxTextBytes = size_t{1} << 20;
// Reads a whole text file of at most `maxBytes`; false with `why` ("no such
// file", "a directory", "larger than 1024 KiB").
bool ReadText(const std::string& path, std::string& text, std::string& why, size_t maxBytes = kMaxTextBytes);
bool StartServices(const AppOptions& options, std::string& error);
bool SetUpEngine(Engine& engine, const AppOptions& options, std::string& error);
// Writes a PNG of what the window or offscreen surface shows; false with
// `why` when nothing is drawn (a headless run).
bool WriteScreenshot(const std::string& file, std::string& why);

// `housecat bench`: the per-level frame cost and the drawing rate (Bench.cpp).
int RunBench(const AppOptions& options, const std::vector<std::string>& args);
// `housecat autoplay`: the autopilot plays levels and prints a table (Autoplay.cpp).
int RunAutoplay(const AppOptions& options, const std::vector<std::string>& args);
// `housecat replay`: plays a recorded run headless, and checks it (ReplayCommands.cpp).
int RunReplay(const AppOptions& options, const std::vector<std::string>& args);
// `housecat bench feel`: the cat's movement figures (FeelBench.cpp).
int RunFeelBench(const AppOptions& options, const std::vector<std::string>& args);

}  // namespace hc
