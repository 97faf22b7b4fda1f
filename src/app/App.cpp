#include "app/App.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/CameraStats.h"
#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "progress/SaveCommands.h"
#include "replay/ReplayDirector.h"

#ifndef HC_VERSION
#define HC_VERSION "0.0.0"
#endif

namespace hc {

std::string UsageText() {
  return "usage: housecat [options]\n"
         "       housecat save dump [FILE] | save check FILE | save write FILE < JSON | prefs dump\n"
         "       housecat bench [SECONDS [LEVEL...]] [--headless | --offscreen | --window] [--size WxH]\n"
         "       housecat bench [SECONDS [LEVEL]] --drop N [--offscreen | --window]\n"
         "       housecat bench feel [SECONDS] [--seed N]\n"
         "       housecat camera-stats SCENARIO... [--frame-time SECONDS]\n"
         "       housecat autoplay [--level N | --level all] [--seed S] [--offscreen --record DIR [--size WxH]]\n"
         "       housecat replay FILE [--check] [--offscreen --record DIR [--size WxH]] [--speed X]\n"
         "\n"
         "options:\n"
         "  --headless              run without a window or sound device\n"
         "  --offscreen             headless, but draw real frames without a display\n"
         "                          (for screenshots; implied by --screenshot-at)\n"
         "  --data-dir DIR          where the save file and stored settings live\n"
         "  --scene NAME            start in this scene (default: the first of the build list)\n"
         "  --frame-time SECONDS    seconds per frame when headless (default 1/60)\n"
         "  --seed N                seed of the game's random numbers (default 0)\n"
         "  --script FILE           run a scenario script; exit 0 when every line ran and every\n"
         "                          expectation held, 1 at the first that failed or when the\n"
         "                          game stopped before the end, 2 when it cannot be read\n"
         "  --frames N              stop after N frames\n"
         "  --size WxH              size of the offscreen picture (default 1920x1080)\n"
         "  --screenshot-at SECONDS FILE\n"
         "                          write a PNG of the screen after SECONDS of game time\n"
         "  --ads-config FILE       run with another simulated ad service configuration\n"
         "  --verbose               show every log line on standard error (otherwise warnings\n"
         "                          and errors only; the full log is housecat.log in the data\n"
         "                          directory)\n"
         "  --help                  show this text\n"
         "  --version               show the version\n";
}

namespace {

// Set from a signal handler, read by the frame loop: an interrupt or a
// terminate ends the run between frames, so the game shuts down as it does
// from its own quit (stores flushed, devices closed) in every mode. Installed
// before the window library starts, which then leaves these signals to us.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int sig) { stopSignal = sig; }

// The whole word, in range: strtoll would clamp 99999999999999999999 to its
// limit without a word, and strtoull would take "-1" as its largest value.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& o, std::string& error) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  auto value = [&](const std::string& flag, std::string& out) {
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  if (!args.empty() && !args[0].starts_with("-")) {
    // A tool command: the rest are its arguments, but flags may still follow.
    while (i < args.size() && !args[i].starts_with("--")) o.command.push_back(args[i++]);
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    // The autopilot's own flags go to it with their values.
    if (!o.command.empty() && o.command[0] == "autoplay" && (a == "--level" || a == "--record")) {
      if (!value(a, v)) return false;
      o.command.push_back(a);
      o.command.push_back(v);
      continue;
    }
    // And the replay's.
    if (!o.command.empty() && o.command[0] == "replay") {
      if (a == "--check") {
        o.command.push_back(a);
        continue;
      }
      if (a == "--record" || a == "--speed") {
        if (!value(a, v)) return false;
        o.command.push_back(a);
        o.command.push_back(v);
        continue;
      }
    }
    // So are the benchmark's.
    if (!o.command.empty() && o.command[0] == "bench" && (a == "--window" || a == "--drop")) {
      o.command.push_back(a);
      if (a == "--drop") {
        if (!value(a, v)) return false;
        o.command.push_back(v);
      }
      continue;
    }
    if (a == "--headless") o.headless = true;
    else if (a == "--offscreen") o.headless = o.offscreen = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--data-dir") {
      if (!value(a, o.dataDir)) return false;
      // Empty would read as "not given" and use the player's own directory.
      if (o.dataDir.empty()) {
        error = "--data-dir needs a directory, got an empty value";
        return false;
      }
    }
    else if (a == "--scene") {
      if (!value(a, o.scene)) return false;
      // Empty would read as "not given" and start the first scene unasked.
      if (o.scene.empty()) {
        error = "--scene needs a scene name, got an empty value";
        return false;
      }
    }
    else if (a == "--script") { if (!value(a, o.script)) return false; }
    else if (a == "--ads-config") { if (!value(a, o.adsConfig)) return false; }
    else if (a == "--size") {
      if (!value(a, v)) return false;
      int w = 0, h = 0;
      char x = 0, rest = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
          w > 8192 || h > 8192) {
        error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192), got '" + v + "'";
        return false;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--frame-time") {
      if (!value(a, v)) return false;
      if (!ParseFloat(v, o.frameTime) || !(o.frameTime > 0) || o.frameTime > 1) {
        error = "--frame-time takes seconds between 0 and 1, got '" + v + "'";
        return false;
      }
      o.frameTimeSet = true;
    } else if (a == "--seed") {
      if (!value(a, v)) return false;
      if (!ParseWhole(v, o.seed)) {
        error = "--seed takes a whole number from 0 to " + std::to_string(UINT64_MAX) + ", got '" + v + "'";
        return false;
      }
    } else if (a == "--frames") {
      if (!value(a, v)) return false;
      if (!ParseWhole(v, o.frames) || o.frames < 0) {
        error = "--frames takes a whole number from 0 to " + std::to_string(LONG_MAX) + ", got '" + v + "'";
        return false;
      }
    } else if (a == "--screenshot-at") {
      if (!value(a, v) || !value(a, o.screenshotFile)) {
        error = "--screenshot-at needs SECONDS and FILE";
        return false;
      }
      if (!ParseFloat(v, o.screenshotAt) || !std::isfinite(o.screenshotAt) || o.screenshotAt < 0) {
        error = "--screenshot-at takes seconds, got '" + v + "'";
        return false;
      }
      // A picture needs something that draws; headless runs draw offscreen.
      o.offscreen = true;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

// A directory opens as a stream on Linux and reads as nothing, so the kind
// of file is checked first and a failed read is a failure. A device or a
// pipe has no size to check beforehand (/dev/zero never ends): the read
// stops one byte past `maxBytes` and says so.
bool ReadText(const std::string& path, std::string& text, std::string& why, size_t maxBytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    why = "no such file";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    why = "a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return false;
  }
  std::string read(maxBytes + 1, '\0');
  in.read(read.data(), static_cast<std::streamsize>(read.size()));
  if (in.bad()) {
    why = "a read failed";
    return false;
  }
  read.resize(static_cast<size_t>(in.gcount()));
  if (read.size() > maxBytes) {
    why = "larger than " + std::to_string(maxBytes / 1024) + " KiB";
    return false;
  }
  text = std::move(read);
  return true;
}

bool MakeRecordDirectory(const std::string& dir, const std::string& tool) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  std::cerr << "housecat: " << tool << " cannot write pictures to '" << dir << "'\n";
  return false;
}

ScratchDataDir::ScratchDataDir(AppOptions& options, const std::string& purpose) {
  if (!options.dataDir.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / ("housecat-" + purpose + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return;
  path_ = pattern;
  options.dataDir = path_;
}

ScratchDataDir::~ScratchDataDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

int RunApp(const AppOptions& options) {
  if (!options.command.empty()) {
    const std::string& tool = options.command[0];
    const std::vector<std::string> args(options.command.begin() + 1, options.command.end());
    if (tool == "bench") return RunBench(options, args);
    if (tool == "autoplay") return RunAutoplay(options, args);
    if (tool == "replay") return RunReplay(options, args);
    if (tool == "camera-stats") return RunCameraStats(options, args);
    if (tool == "save") return SaveCommand(args, options.dataDir, std::cin, std::cout, std::cerr);
    if (tool == "prefs") return PrefsCommand(args, options.dataDir, std::cout, std::cerr);
    std::cerr << "housecat: unknown command '" << tool << "'\n" << UsageText();
    return 2;
  }

  // The terminal gets what needs a player's eye; the log file gets it all.
  Log::SetEchoLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);

  // The script is read before anything starts, so a bad one costs nothing.
  std::vector<ScenarioCommand> commands;
  RegisterAll();
  if (!options.script.empty()) {
    std::string text, error, why;
    if (!ReadText(options.script, text, why)) {
      std::cerr << "housecat: cannot read script '" << options.script << "' (" << why << ")\n";
      return 2;
    }
    if (!ParseScenario(text, options.script, commands, error)) {
      std::cerr << "housecat: " << error << "\n";
      return 2;
    }
  }

  stopSignal = 0;
  // Without SA_RESTART a call blocked in the kernel (an open, a read) returns
  // at the signal instead of being started again, so start-up is no trap;
  // SA_RESETHAND lets a second signal end a run that did not stop at once.
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);

  bool headless = options.headless;
  if (!headless) {
    std::string why;
    if (!CanOpenWindow(why)) {
      std::cerr << "housecat: no window can be opened (" << why << "); running headless\n";
      headless = true;
    }
  }
  AppOptions effective = options;
  effective.headless = headless;

  std::string error;
  if (!StartServices(effective, error)) {
    std::cerr << "housecat: " << error << "\n";
    return 1;
  }

  Engine engine;
  if (!SetUpEngine(engine, effective, error)) {
    std::cerr << "housecat: " << error << "\n";
    return 1;
  }

  std::string first = options.scene.empty() ? (engine.BuildList().empty() ? "" : engine.BuildList()[0]) : options.scene;
  if (first.empty()) {
    std::cerr << "housecat: the build list names no scene\n";
    return 1;
  }
  // The engine's log line has said why, on standard error too: once is enough.
  if (!engine.LoadSceneNow(first, &error)) return 1;

  ScenarioRunner runner(std::move(commands));
  bool scripted = !options.script.empty();
  bool screenshotTaken = options.screenshotAt < 0;
  bool screenshotFailed = false;
  auto last = std::chrono::steady_clock::now();
  long frames = 0;
  InputSystem* input = engine.GetSystem<InputSystem>();
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  std::vector<float> replaySteps;
  while (!engine.QuitRequested() && !stopSignal) {
    // Minimised, nobody sees a picture: draw nothing and sleep until the
    // desktop says something, a few frames a second at most, so the game
    // (paused by then) costs next to nothing.
    const bool minimized = input && input->State().Minimized();
    if (render) render->SetSuspended(minimized);
    if (minimized) input->WaitForEvents(0.1f);
    if (scripted && !runner.Step()) break;
    if (options.frames >= 0 && frames >= options.frames) break;
    float dt = options.frameTime;
    const bool realTime = !headless && !options.frameTimeSet;
    if (realTime) {
      // A window runs on real time; a long stall counts as a tenth of a
      // second. Whole microseconds, so a recorded run keeps each step in a
      // few bytes and plays it back bit for bit.
      auto now = std::chrono::steady_clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      dt = static_cast<float>(std::max(1l, std::lround(static_cast<double>(dt) * 1e6))) / 1e6f;
      last = now;
    }
    // While a recorded run plays back, it says which steps this turn of the
    // loop runs (none while it stands paused).
    if (ReplayDirector* replay = ReplayDirector::Current(); replay && replay->PaceFrames(dt, realTime, replaySteps)) {
      // A replay stands paused: its controls still answer, and the picture
      // is drawn again, so its free camera turns and the bar shows PLAY.
      if (replaySteps.empty() && input) {
        input->PollOnly();
        engine.Redraw();
        if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      for (float step : replaySteps) engine.Frame(step);
    } else {
      engine.Frame(dt);
    }
    ++frames;
    if (!headless && render && render->FrameCap() > 0 && !minimized) {
      // The player's frame cap: the rest of the frame's share is slept away.
      const auto next = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(1.0 / render->FrameCap()));
      if (next > std::chrono::steady_clock::now()) std::this_thread::sleep_until(next);
    }
    if (!screenshotTaken && engine.TimeData().time + 1e-6 >= options.screenshotAt) {
      screenshotTaken = true;
      std::string why;
      if (!WriteScreenshot(options.screenshotFile, why)) {
        std::cerr << "housecat: no screenshot: " << why << "\n";
        screenshotFailed = true;
      }
    }
  }
  // The run the loop stopped in is kept, while the engine and its scene still stand.
  if (ReplayDirector* replay = ReplayDirector::Current()) replay->Stopping();
  if (stopSignal) {
    std::cerr << "housecat: stopped by signal " << stopSignal << "\n";
    return 128 + stopSignal;
  }
  if (!screenshotTaken) {
    std::cerr << "housecat: no screenshot: the run ended after " << engine.TimeData().time << " s, before "
              << options.screenshotAt << " s\n";
    screenshotFailed = true;
  }
  // A run that ended with lines left has not checked what they say: it
  // fails, naming where it stopped, unless what is left only checks what a
  // quit leaves behind.
  if (scripted && !runner.Finished())
    runner.Stopped(engine.QuitRequested() ? "the game quit"
                                          : "the run stopped at --frames " + std::to_string(options.frames));
  if (scripted && runner.Failed()) {
    std::cerr << runner.Report() << "\n";
    return 1;
  }
  // Asked for a picture and got none: the run did not do what it was for.
  return screenshotFailed ? 1 : 0;
}

}  // namespace hc
