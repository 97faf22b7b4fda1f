// hc_load_soak [LOADS]: loads the gameplay scene LOADS times (600 by default),
// each time at the next of the twenty levels and for a few frames, the way
// the level grid starts a level, and prints how much memory the process
// holds after the first round of twenty and at the end. A load that leaves
// something behind shows as growth between the two; the figures are the
// resident set (what the system sees) and the bytes the allocator has handed
// out and not had back (what the program still holds).
//
//   cmake --preset release && cmake --build --preset release --target hc_load_soak
//   build/release/tools/bench/soak/hc_load_soak 600
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

struct Memory {
  long residentKiB = 0;
  long heldKiB = 0;
};

Memory Measure() {
  malloc_trim(0);  // what the allocator keeps for reuse is not held by the game
  Memory m;
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  m.residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
  m.heldKiB = static_cast<long>(mallinfo2().uordblks / 1024);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const int loads = argc > 1 ? std::atoi(argv[1]) : 600;
  if (loads < 40) {
    std::fprintf(stderr, "usage: hc_load_soak [LOADS (40 or more)]\n");
    return 2;
  }
  hc::AppOptions options;
  options.headless = true;
  char dir[] = "/tmp/housecat-load-soak-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  options.dataDir = dir;
  hc::RegisterAll();
  hc::Log::SetEcho(false);
  std::string error;
  hc::Engine engine;
  if (!hc::StartServices(options, error) || !hc::SetUpEngine(engine, options, error)) {
    std::fprintf(stderr, "hc_load_soak: %s\n", error.c_str());
    return 1;
  }
  Memory warm;
  for (int i = 0; i < loads; ++i) {
    std::vector<hc::ScenarioCommand> steps;
    hc::ParseScenario("set-pref sound 0\nad fill never\nset LevelSelectionScript.selectedLevelIndex " +
                          std::to_string(i % 20) + "\nload GamePlay\nwait-scene GamePlay\nwait 0.2\n",
                      "soak", steps, error);
    hc::ScenarioRunner run(std::move(steps));
    while (run.Step()) engine.Frame(1.0f / 60.0f);
    if (run.Failed()) {
      std::fprintf(stderr, "hc_load_soak: load %d: %s\n", i + 1, run.Report().c_str());
      return 1;
    }
    if (i + 1 == 20) warm = Measure();
  }
  const Memory end = Measure();
  std::printf("after 20 loads: resident %ld KiB, held %ld KiB\n", warm.residentKiB, warm.heldKiB);
  std::printf("after %d loads: resident %ld KiB, held %ld KiB\n", loads, end.residentKiB, end.heldKiB);
  std::printf("growth over %d loads: resident %+ld KiB, held %+ld KiB (%.2f KiB a load)\n", loads - 20,
              end.residentKiB - warm.residentKiB, end.heldKiB - warm.heldKiB,
              static_cast<double>(end.heldKiB - warm.heldKiB) / (loads - 20));
  std::fflush(stdout);
  // HC_SOAK_QUICK_EXIT=1 skips the tear-down, so a heap profiler shows what
  // the loads left behind as not freed (heaptrack, then heaptrack_print -d
  // between a short and a long run).
  if (getenv("HC_SOAK_QUICK_EXIT")) _exit(0);
  return 0;
}
