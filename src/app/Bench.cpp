// `housecat bench`: what a frame costs where players feel it.
//
//   housecat bench [SECONDS [LEVEL...]] [--headless | --offscreen | --window] [--size WxH] [--seed N]
//   housecat bench [SECONDS [LEVEL]] --drop N [--headless | --offscreen | --window]
//
// Headless, every level (or the ones named) is started the way a player
// starts it and then played for SECONDS of game time (default 600) by the
// seeded random player of the soak tests, at 60 frames a second; the table
// gives the main thread's CPU time of the engine's frames: logic, physics,
// animation, UI layout and the headless renderer's gathering. Offscreen or in
// a window (`--window`; under Xvfb where there is no display), the real house
// is played the same way for min(SECONDS, 20) seconds and drawn at WxH
// (default 1280x720); each frame is waited for until it is drawn, so the
// figures are what a player sees: frames a second and the time from one
// drawn frame to the next (median, 99th percentile, worst), with the CPU
// time of all threads (the software driver's too) a frame beside them.
// Without a flag the offscreen drawing runs first, in a child process (one
// engine a process), then the headless table.
//
// `--drop N` drops N loose vase-sized boxes on the cat standing still in
// level 1 (or LEVEL) and times SECONDS (default 10) of frames from the drop
// on, saying when the pile fell asleep.
//
// The save file and settings go to a fresh temporary directory unless
// --data-dir names one, so a player's progress is never touched.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Scenario.h"
#include "cat/AnimalController.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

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

// Mean, median, 99th percentile and worst of a run's per-frame figures.
struct Spread {
  double mean = 0, median = 0, p99 = 0, worst = 0;
};

Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  // The frame that 99 in 100 frames are no slower than (nearest rank).
  s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(v.size()))) - 1)];
  s.worst = v.back();
  return s;
}

struct LevelRun {
  int level = 0;  // 1-based
  long frames = 0;
  Spread cpu;          // CPU time a frame, ms
  Spread wall;         // drawn: wall time from one drawn frame to the next, ms
  double wallSeconds = 0;
  std::string error;
};

// How a run waits for its frames: headless nothing is drawn; drawn, the
// clock stops only when the software driver has finished the picture.
enum class Draw { None, Offscreen, Window };

std::vector<ScenarioCommand> Parse(const std::string& text, std::string& error) {
  std::vector<ScenarioCommand> out;
  if (!ParseScenario(text, "bench", out, error)) out.clear();
  return out;
}

// A frame of the timed play, kept out of line so a profiler can count it
// alone: valgrind --tool=callgrind --toggle-collect='*BenchPlayFrame*'.
[[gnu::noinline]] void BenchPlayFrame(Engine& engine, float dt) { engine.Frame(dt); }

std::string SetupText(int level) {
  return "set-pref sound 0\nad fill never\nset LevelSelectionScript.selectedLevelIndex " + std::to_string(level - 1) +
         "\nload GamePlay\nwait-scene GamePlay\nwait 0.5\n"
         "press Canvas/MainPanel/Card/PlayButton\n"
         "set LevelManager.timmer 1000000\n";
}

// Times `play`'s frames (CPU time on `clock`; with `render`, also the wall
// time from one drawn frame to the next, each frame waited for).
template <class Step>
void TimeFrames(Engine& engine, RenderSystem* render, clockid_t clock, LevelRun& run, Step&& step) {
  const float dt = 1.0f / 60.0f;
  std::vector<double> cpu, wall;
  auto begin = Clock::now();
  auto last = begin;
  while (step()) {
    double t0 = CpuMs(clock);
    BenchPlayFrame(engine, dt);
    // Without this the clock stops while the driver still draws the frame:
    // the queued work lands on some later frame, or on none that is timed.
    if (render) render->WaitForGpu();
    cpu.push_back(CpuMs(clock) - t0);
    auto now = Clock::now();
    wall.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  run.wallSeconds = std::chrono::duration<double>(last - begin).count();
  run.frames = static_cast<long>(cpu.size());
  run.cpu = SpreadOf(std::move(cpu));
  run.wall = SpreadOf(std::move(wall));
}

// Starts level `level` (1-based) as a player does and runs `seconds` of random
// play, timing each frame of the play alone.
LevelRun PlayLevel(Engine& engine, int level, double seconds, uint64_t seed, clockid_t clock, RenderSystem* render) {
  LevelRun run;
  run.level = level;
  std::string error;
  auto setup = Parse(SetupText(level), error);
  auto play = Parse("random-input " + std::to_string(seconds) + " " + std::to_string(seed + level) + "\n", error);
  if (!error.empty()) {
    run.error = error;
    return run;
  }
  ScenarioRunner first(std::move(setup));
  while (first.Step()) engine.Frame(1.0f / 60.0f);
  if (first.Failed()) {
    run.error = first.Report();
    return run;
  }
  Log::Clear();
  ScenarioRunner runner(std::move(play));
  TimeFrames(engine, render, clock, run, [&] { return runner.Step(); });
  if (runner.Failed()) run.error = runner.Report();
  Log::Clear();
  return run;
}

// Drops `count` vase-sized loose boxes on the cat standing still in `level`,
// in layers of up to 10 x 10 a hand's breadth apart from 1 m above its back,
// and times `seconds` of frames from then on. `asleepAfter` is the game time
// from the drop to the first frame with every box asleep (-1: never).
LevelRun DropBoxes(Engine& engine, int level, int count, double seconds, clockid_t clock, RenderSystem* render,
                   double& asleepAfter, int& awake) {
  LevelRun run;
  run.level = level;
  std::string error;
  auto setup = Parse(SetupText(level) + "wait 1\n", error);
  ScenarioRunner first(std::move(setup));
  while (first.Step()) engine.Frame(1.0f / 60.0f);
  AnimalController* cat = AnimalController::instance.Get();
  PhysicsSystem* physics = PhysicsSystem::Current();
  if (first.Failed() || !cat || !physics) {
    run.error = first.Failed() ? first.Report() : "no cat in the level";
    return run;
  }
  const Vec3 at = cat->Owner().Position();
  const int side = std::min(count, 10);
  const float gap = 0.3f;  // between box centres across a layer; the boxes are 0.2 m wide
  std::vector<PhysicsBody*> boxes;
  for (int i = 0; i < count; ++i) {
    const int layer = i / 100, row = (i % 100) / side, column = i % side;
    SceneObject* box = engine.CreateObject("DroppedBox" + std::to_string(i));
    box->SetPosition(at + Vec3((float(column) - float(side - 1) / 2) * gap, 1.0f + float(layer) * 0.5f,
                               (float(row) - float(side - 1) / 2) * gap));
    auto* body = box->AddComponent<PhysicsBody>();
    body->mass = 0.6f;
    body->drag = 0.1f;
    box->AddComponent<BoxCollider>()->size = {0.2f, 0.36f, 0.2f};
    // Drawn as the box it is (the cube mesh is one unit a side).
    SceneObject* look = engine.CreateObject("Look", box);
    look->SetLocalScale({0.2f, 0.36f, 0.2f});
    look->AddComponent<MeshRenderer>()->color = {0.5f, 0.72f, 0.75f, 1};
    boxes.push_back(body);
  }
  Log::Clear();
  const long total = std::lround(seconds * 60);
  long frame = 0;
  asleepAfter = -1;
  awake = count;
  TimeFrames(engine, render, clock, run, [&] {
    if (frame > 0 && asleepAfter < 0) {
      awake = 0;
      for (PhysicsBody* b : boxes) awake += physics->IsSleeping(*b) ? 0 : 1;
      if (awake == 0) asleepAfter = static_cast<double>(frame) / 60.0;
    }
    return frame++ < total;
  });
  Log::Clear();
  return run;
}

const char* Where(Draw draw) { return draw == Draw::Window ? "in a window" : "offscreen"; }

// The size told is the one drawn: a window may have been kept smaller than
// asked (a smaller desktop), which the warning says.
void PrintDrawn(const LevelRun& r, Draw draw, const RenderSystem& render, int width, int height, double seconds,
                const char* what) {
  if (render.PixelWidth() != width || render.PixelHeight() != height)
    std::fprintf(stderr, "housecat bench: drawn at %dx%d pixels, not the %dx%d asked for (the desktop is smaller)\n",
                 render.PixelWidth(), render.PixelHeight(), width, height);
  std::printf("%s, level %d, drawn %s at %dx%d for %.0f s of play:\n", what, r.level, Where(draw), render.PixelWidth(),
              render.PixelHeight(), seconds);
  std::printf("  %.1f frames a second; a frame, until drawn: %.2f ms median, %.2f 99th percentile, %.2f worst "
              "(%ld frames)\n",
              static_cast<double>(r.frames) / r.wallSeconds, r.wall.median, r.wall.p99, r.wall.worst, r.frames);
  std::printf("  CPU time a frame, all threads: %.2f ms median, %.2f mean\n", r.cpu.median, r.cpu.mean);
}

// Runs in its own process: one engine, one mode.
int BenchMode(AppOptions options, double seconds, std::vector<int> levels, Draw draw, int drop) {
  ScratchDataDir scratch(options, "bench");
  options.headless = draw != Draw::Window;
  options.offscreen = draw == Draw::Offscreen;
  options.frameTime = 1.0f / 60.0f;
  options.frameTimeSet = true;
  int width = options.width, height = options.height;
  if (draw != Draw::None && width <= 0) {
    width = options.width = 1280;
    height = options.height = 720;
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
    RenderSystem* render = draw == Draw::None ? nullptr : engine.GetSystem<RenderSystem>();
    if (draw == Draw::Window && render) {
      // The drawing is measured, not the display's refresh.
      render->SetVsync(false);
      render->SetFullscreen(false);
      render->SetWindowSize(width, height);
    }
    const clockid_t clock = draw == Draw::None ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID;
    const int first = levels.empty() ? 1 : levels[0];
    if (drop >= 0) {
      double asleepAfter = -1;
      int awake = 0;
      LevelRun r = DropBoxes(engine, first, drop, seconds, clock, render, asleepAfter, awake);
      if (!r.error.empty()) {
        std::cerr << "housecat bench: level " << r.level << ": " << r.error << "\n";
        return 1;
      }
      char what[64];
      std::snprintf(what, sizeof what, "%d loose boxes dropped on the cat", drop);
      if (render) {
        PrintDrawn(r, draw, *render, width, height, seconds, what);
      } else {
        std::printf("%s, level %d, headless, %.0f s from the drop (CPU time of the main thread a frame):\n", what,
                    r.level, seconds);
        std::printf("  %.3f ms mean, %.3f median, %.3f 99th percentile, %.3f worst (%ld frames)\n", r.cpu.mean,
                    r.cpu.median, r.cpu.p99, r.cpu.worst, r.frames);
      }
      if (drop == 0) {
      } else if (asleepAfter >= 0) {
        std::printf("  every box asleep %.2f s after the drop\n", asleepAfter);
      } else {
        std::printf("  %d of %d boxes still awake after %.0f s\n", awake, drop, seconds);
      }
    } else if (render) {
      double s = std::min(seconds, 20.0);
      LevelRun r = PlayLevel(engine, first, s, options.seed, clock, render);
      if (!r.error.empty()) {
        std::cerr << "housecat bench: level " << r.level << ": " << r.error << "\n";
        status = 1;
      } else {
        PrintDrawn(r, draw, *render, width, height, s, "the house in play");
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
        std::printf("  %5d   %6ld   %7.3f   %9.3f   %8.3f   %11.0f\n", x.level, x.frames, x.cpu.mean, x.cpu.median,
                    x.cpu.worst, (1000.0 / 60.0) / x.cpu.mean);
        std::fflush(stdout);
      };
      if (levels.empty()) {
        // Level 1 first, then however many the gameplay scene lists.
        print(PlayLevel(engine, 1, seconds, options.seed, clock, nullptr));
        size_t count = LevelManager::instance ? LevelManager::instance->Levels.size() : 1;
        for (size_t i = 2; i <= count; ++i) print(PlayLevel(engine, static_cast<int>(i), seconds, options.seed, clock, nullptr));
      } else {
        for (int l : levels) print(PlayLevel(engine, l, seconds, options.seed, clock, nullptr));
      }
    }
  }
  return status;
}

}  // namespace

int RunBench(const AppOptions& options, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "feel") return RunFeelBench(options, {args.begin() + 1, args.end()});
  double seconds = -1;
  std::vector<int> levels;
  bool window = false;
  int drop = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--window") {
      window = true;
      continue;
    }
    if (args[i] == "--drop") {
      int n = -1;
      if (i + 1 < args.size()) {
        char* end = nullptr;
        long v = std::strtol(args[i + 1].c_str(), &end, 10);
        if (end != args[i + 1].c_str() && *end == '\0' && v >= 0 && v <= 10000) n = static_cast<int>(v);
      }
      if (n < 0) {
        std::cerr << "housecat: bench --drop takes a number of boxes from 0 to 10000\n" << UsageText();
        return 2;
      }
      drop = n;
      ++i;
      continue;
    }
    char* end = nullptr;
    double v = std::strtod(args[i].c_str(), &end);
    bool number = end != args[i].c_str() && *end == '\0';
    bool first = seconds < 0 && levels.empty();
    if (!number || v <= 0 || (!first && (v != static_cast<int>(v) || v > 1000))) {
      std::cerr << "housecat: bench takes SECONDS of play and then level numbers, got '" << args[i] << "'\n"
                << UsageText();
      return 2;
    }
    if (first) seconds = v;
    else levels.push_back(static_cast<int>(v));
  }
  if (window && options.offscreen) {
    std::cerr << "housecat: bench draws either --offscreen or in a --window, not both\n";
    return 2;
  }
  if (drop >= 0 && levels.size() > 1) {
    std::cerr << "housecat: bench --drop drops on one level\n";
    return 2;
  }
  if (seconds < 0) seconds = drop >= 0 ? 10 : 600;
  const Draw drawn = window ? Draw::Window : Draw::Offscreen;
  if (window || options.offscreen) return BenchMode(options, seconds, levels, drawn, drop);
  if (options.headless || drop >= 0) return BenchMode(options, seconds, levels, Draw::None, drop);
  // Both: the drawing first, in a child, so each process holds one engine.
  std::fflush(stdout);
  pid_t child = fork();
  if (child < 0) {
    std::cerr << "housecat bench: cannot start the drawing run\n";
    return 1;
  }
  if (child == 0) {
    int status = BenchMode(options, seconds, levels, Draw::Offscreen, -1);
    std::fflush(stdout);
    std::_Exit(status);
  }
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  int drawStatus = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1;
  int logicStatus = BenchMode(options, seconds, levels, Draw::None, -1);
  return drawStatus != 0 ? drawStatus : logicStatus;
}

}  // namespace hc
