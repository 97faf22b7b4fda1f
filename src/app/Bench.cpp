// `housecat bench`: what a frame costs where players feel it.
//
//   housecat bench [SECONDS [LEVEL...]] [--headless | --offscreen] [--size WxH] [--seed N]
//
// Headless, every level (or the ones named) is started the way a player
// starts it and then played for SECONDS of game time (default 600) by the
// seeded random player of the soak tests, at 60 frames a second; the table
// gives the main thread's CPU time of the engine's frames: logic, physics,
// animation, UI layout and the headless renderer's gathering. Offscreen, the
// real house is played the same way for min(SECONDS, 20) seconds and drawn at
// WxH (default 1280x720); the figures are frames drawn per second of wall
// time and the CPU time of all threads (the software driver's too) a frame. Without
// either flag both run, the drawing in a child process (one engine a process).
// The save file and settings go to a fresh temporary directory unless
// --data-dir names one, so a player's progress is never touched.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Scenario.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hc {
namespace {

using Clock = std::chrono::steady_clock;

// CPU time rather than wall time: on a shared, busy machine a frame's wall
// time says more about the neighbours than about the frame. Headless, the
// main thread's time is the frame's cost; drawn, the software driver's
// threads work for it too, so the whole process counts.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct LevelRun {
  int level = 0;  // 1-based
  long frames = 0;
  double meanMs = 0, medianMs = 0, worstMs = 0;  // CPU time a frame
  double wallSeconds = 0;
  std::string error;
};

std::vector<ScenarioCommand> Parse(const std::string& text, std::string& error) {
  std::vector<ScenarioCommand> out;
  if (!ParseScenario(text, "bench", out, error)) out.clear();
  return out;
}

// A frame of the timed play, kept out of line so a profiler can count it
// alone: valgrind --tool=callgrind --toggle-collect='*BenchPlayFrame*'.
[[gnu::noinline]] void BenchPlayFrame(Engine& engine, float dt) { engine.Frame(dt); }

// Starts level `level` (1-based) as a player does and runs `seconds` of random
// play, timing each frame of the play alone.
LevelRun PlayLevel(Engine& engine, int level, double seconds, uint64_t seed, clockid_t clock) {
  LevelRun run;
  run.level = level;
  std::string error;
  auto setup = Parse("set-pref sound 0\nad fill never\nset LevelSelectionScript.selectedLevelIndex " +
                         std::to_string(level - 1) +
                         "\nload GamePlay\nwait-scene GamePlay\nwait 0.5\n"
                         "press Canvas/MainPanel/Card/PlayButton\n"
                         "set LevelManager.timmer 1000000\n",
                     error);
  auto play = Parse("random-input " + std::to_string(seconds) + " " + std::to_string(seed + level) + "\n", error);
  if (!error.empty()) {
    run.error = error;
    return run;
  }
  const float dt = 1.0f / 60.0f;
  ScenarioRunner first(std::move(setup));
  while (first.Step()) engine.Frame(dt);
  if (first.Failed()) {
    run.error = first.Report();
    return run;
  }
  Log::Clear();
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(seconds * 60) + 64);
  ScenarioRunner runner(std::move(play));
  auto begin = Clock::now();
  while (runner.Step()) {
    double t0 = CpuMs(clock);
    BenchPlayFrame(engine, dt);
    ms.push_back(CpuMs(clock) - t0);
  }
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  if (runner.Failed()) run.error = runner.Report();
  run.frames = static_cast<long>(ms.size());
  if (!ms.empty()) {
    double sum = 0;
    for (double m : ms) sum += m;
    run.meanMs = sum / static_cast<double>(ms.size());
    run.worstMs = *std::max_element(ms.begin(), ms.end());
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    run.medianMs = ms[ms.size() / 2];
  }
  Log::Clear();
  return run;
}

// Runs in its own process: one engine, one mode.
int BenchMode(AppOptions options, double seconds, std::vector<int> levels, bool draw) {
  ScratchDataDir scratch(options, "bench");
  options.headless = true;
  options.offscreen = draw;
  options.frameTime = 1.0f / 60.0f;
  options.frameTimeSet = true;
  if (draw && options.width <= 0) {
    options.width = 1280;
    options.height = 720;
  }
  RegisterAll();
  Log::SetEcho(false);
  std::string error;
  int status = 0;
  {
    if (!StartServices(options, error)) {
      std::cerr << "housecat bench: " << error << "\n";
      return 1;
    }
    Engine engine;
    if (!SetUpEngine(engine, options, error)) {
      std::cerr << "housecat bench: " << error << "\n";
      return 1;
    }
    if (draw) {
      double s = std::min(seconds, 20.0);
      LevelRun r = PlayLevel(engine, levels.empty() ? 1 : levels[0], s, options.seed, CLOCK_PROCESS_CPUTIME_ID);
      if (!r.error.empty()) {
        std::cerr << "housecat bench: level " << r.level << ": " << r.error << "\n";
        status = 1;
      } else {
        std::printf("the house in play, level %d, drawn offscreen at %dx%d for %.0f s of play:\n", r.level,
                    options.width, options.height, s);
        std::printf("  %.1f frames a second of wall time; CPU time a frame, all threads: %.2f ms mean, %.2f median, "
                    "%.2f worst (%ld frames)\n",
                    static_cast<double>(r.frames) / r.wallSeconds, r.meanMs, r.medianMs, r.worstMs, r.frames);
      }
    } else {
      std::printf("logic and physics per 60 Hz frame, headless, %.0f s of seeded random play a level\n", seconds);
      std::printf("(CPU time of the main thread a frame):\n");
      std::printf("  level   frames   mean ms   median ms   worst ms   x real time\n");
      auto print = [&](const LevelRun& x) {
        if (!x.error.empty()) {
          std::printf("  %5d   failed: %s\n", x.level, x.error.c_str());
          status = 1;
          return;
        }
        std::printf("  %5d   %6ld   %7.3f   %9.3f   %8.3f   %11.0f\n", x.level, x.frames, x.meanMs, x.medianMs,
                    x.worstMs, (1000.0 / 60.0) / x.meanMs);
        std::fflush(stdout);
      };
      if (levels.empty()) {
        // Level 1 first, then however many the gameplay scene lists.
        print(PlayLevel(engine, 1, seconds, options.seed, CLOCK_THREAD_CPUTIME_ID));
        size_t count = LevelManager::instance ? LevelManager::instance->Levels.size() : 1;
        for (size_t i = 2; i <= count; ++i) print(PlayLevel(engine, static_cast<int>(i), seconds, options.seed, CLOCK_THREAD_CPUTIME_ID));
      } else {
        for (int l : levels) print(PlayLevel(engine, l, seconds, options.seed, CLOCK_THREAD_CPUTIME_ID));
      }
    }
  }
  return status;
}

}  // namespace

int RunBench(const AppOptions& options, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "feel") return RunFeelBench(options, {args.begin() + 1, args.end()});
  double seconds = 600;
  std::vector<int> levels;
  for (size_t i = 0; i < args.size(); ++i) {
    char* end = nullptr;
    double v = std::strtod(args[i].c_str(), &end);
    bool number = end != args[i].c_str() && *end == '\0';
    if (!number || v <= 0 || (i > 0 && (v != static_cast<int>(v) || v > 1000))) {
      std::cerr << "housecat: bench takes SECONDS of play and then level numbers, got '" << args[i] << "'\n"
                << UsageText();
      return 2;
    }
    if (i == 0) seconds = v;
    else levels.push_back(static_cast<int>(v));
  }
  const bool onlyDraw = options.offscreen;
  const bool onlyLogic = options.headless && !options.offscreen;
  if (onlyDraw) return BenchMode(options, seconds, levels, true);
  if (onlyLogic) return BenchMode(options, seconds, levels, false);
  // Both: the drawing first, in a child, so each process holds one engine.
  std::fflush(stdout);
  pid_t child = fork();
  if (child < 0) {
    std::cerr << "housecat bench: cannot start the drawing run\n";
    return 1;
  }
  if (child == 0) {
    int status = BenchMode(options, seconds, levels, true);
    std::fflush(stdout);
    std::_Exit(status);
  }
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  int drawStatus = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1;
  int logicStatus = BenchMode(options, seconds, levels, false);
  return drawStatus != 0 ? drawStatus : logicStatus;
}

}  // namespace hc
