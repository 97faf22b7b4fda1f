#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneData.h"

#ifndef HC_VERSION
#define HC_VERSION "0.0.0"
#endif

namespace hc {

AppHooks& AppHooks::Global() {
  static AppHooks hooks;
  return hooks;
}

std::string UsageText() {
  return "usage: housecat [options]\n"
         "       housecat save dump [FILE] | save check FILE | prefs dump\n"
         "\n"
         "options:\n"
         "  --headless              run without a window or sound device\n"
         "  --offscreen             headless, but draw real frames without a display\n"
         "                          (for screenshots; implied by --screenshot-at)\n"
         "  --data-dir DIR          where the save file and stored settings live\n"
         "  --scene NAME            start in this scene (default: the first of the build list)\n"
         "  --frame-time SECONDS    seconds per frame when headless (default 1/60)\n"
         "  --seed N                seed of the game's random numbers (default 0)\n"
         "  --script FILE           run a scenario script; exit 0 when every expectation held,\n"
         "                          1 at the first that failed, 2 when it cannot be read\n"
         "  --frames N              stop after N frames\n"
         "  --screenshot-at SECONDS FILE\n"
         "                          write a PNG of the screen after SECONDS of game time\n"
         "  --help                  show this text\n"
         "  --version               show the version\n";
}

namespace {

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0';
}

bool ParseInt(const std::string& s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return end != s.c_str() && *end == '\0';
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
    if (a == "--headless") o.headless = true;
    else if (a == "--offscreen") o.headless = o.offscreen = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--data-dir") { if (!value(a, o.dataDir)) return false; }
    else if (a == "--scene") { if (!value(a, o.scene)) return false; }
    else if (a == "--script") { if (!value(a, o.script)) return false; }
    else if (a == "--frame-time") {
      if (!value(a, v)) return false;
      if (!ParseFloat(v, o.frameTime) || !(o.frameTime > 0) || o.frameTime > 1) {
        error = "--frame-time takes seconds between 0 and 1, got '" + v + "'";
        return false;
      }
      o.frameTimeSet = true;
    } else if (a == "--seed") {
      long long n;
      if (!value(a, v)) return false;
      if (!ParseInt(v, n) || n < 0) {
        error = "--seed takes a whole number, got '" + v + "'";
        return false;
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--frames") {
      long long n;
      if (!value(a, v)) return false;
      if (!ParseInt(v, n) || n < 0) {
        error = "--frames takes a whole number, got '" + v + "'";
        return false;
      }
      o.frames = static_cast<long>(n);
    } else if (a == "--screenshot-at") {
      if (!value(a, v) || !value(a, o.screenshotFile)) {
        error = "--screenshot-at needs SECONDS and FILE";
        return false;
      }
      if (!ParseFloat(v, o.screenshotAt) || o.screenshotAt < 0) {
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

namespace {

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

}  // namespace

int RunApp(const AppOptions& options) {
  auto& hooks = AppHooks::Global();
  if (!options.command.empty()) {
    auto it = hooks.tools.find(options.command[0]);
    if (it == hooks.tools.end()) {
      std::cerr << "housecat: unknown command '" << options.command[0] << "'\n" << UsageText();
      return 2;
    }
    return it->second(options, {options.command.begin() + 1, options.command.end()});
  }

  // The script is read before anything starts, so a bad one costs nothing.
  std::vector<ScenarioCommand> commands;
  ScenarioCommands::Global().RegisterCore();
  for (auto& r : hooks.registerTypes) r();
  RegisterSceneLoaders();
  if (!options.script.empty()) {
    std::string text, error;
    if (!ReadText(options.script, text)) {
      std::cerr << "housecat: cannot read script '" << options.script << "'\n";
      return 2;
    }
    if (!ParseScenario(text, options.script, commands, error)) {
      std::cerr << "housecat: " << error << "\n";
      return 2;
    }
  }

  bool headless = options.headless;
  if (!headless) {
    std::string why = "this build has no window backend";
    if (!hooks.canOpenWindow || !hooks.canOpenWindow(why)) {
      std::cerr << "housecat: no window can be opened (" << why << "); running headless\n";
      headless = true;
    }
  }
  AppOptions effective = options;
  effective.headless = headless;

  for (auto& s : hooks.startUp) {
    std::string error;
    if (!s(effective, error)) {
      std::cerr << "housecat: " << error << "\n";
      return 1;
    }
  }

  Engine engine;
  Random::Seed(options.seed);
  std::string error;
  engine.SetBuildList(LoadBuildList(error));
  if (!error.empty()) {
    std::cerr << "housecat: " << error << "\n";
    return 1;
  }
  engine.SetSceneSource(MakeJsonSceneSource());
  for (auto& install : hooks.installSystems) install(engine, effective);

  std::string first = options.scene.empty() ? (engine.BuildList().empty() ? "" : engine.BuildList()[0]) : options.scene;
  if (first.empty()) {
    std::cerr << "housecat: the build list names no scene\n";
    return 1;
  }
  if (!engine.LoadSceneNow(first, &error)) {
    std::cerr << "housecat: " << error << "\n";
    return 1;
  }

  ScenarioRunner runner(std::move(commands));
  bool scripted = !options.script.empty();
  bool screenshotTaken = options.screenshotAt < 0;
  auto last = std::chrono::steady_clock::now();
  long frames = 0;
  while (!engine.QuitRequested()) {
    if (scripted && !runner.Step()) break;
    if (options.frames >= 0 && frames >= options.frames) break;
    float dt = options.frameTime;
    if (!headless && !options.frameTimeSet) {
      // A window runs on real time; a long stall counts as a tenth of a second.
      auto now = std::chrono::steady_clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    engine.Frame(dt);
    ++frames;
    if (!screenshotTaken && engine.TimeData().time + 1e-6 >= options.screenshotAt) {
      screenshotTaken = true;
      std::string why = "this build draws nothing";
      if (!hooks.screenshot || !hooks.screenshot(options.screenshotFile, why))
        std::cerr << "housecat: no screenshot: " << why << "\n";
    }
  }
  if (scripted && runner.Failed()) {
    std::cerr << runner.Report() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace hc
