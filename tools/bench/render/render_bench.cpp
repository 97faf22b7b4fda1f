// Frames per second of the furnished room at 1280x720 under the real GL
// backend, offscreen (Mesa's llvmpipe on a server without a GPU).
//   hc_render_bench                         time it (Google Benchmark flags apply)
//   hc_render_bench --screenshot=FILE       write the room as a PNG instead
//   hc_render_bench --screenshot=FILE --close   ... seen from behind the cat
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "FurnishedRoom.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace {

struct RoomRig {
  hc::Engine engine;
  hc::RenderSystem* render = nullptr;
  int objects = 0;
  bool Open(std::string& error) {
    hc::RenderConfig config;
    config.mode = hc::RenderMode::Offscreen;
    config.width = 1280;
    config.height = 720;
    config.vsync = false;
    config.drainEvents = true;
    auto system = hc::CreateRenderSystem(config, &error);
    if (system->IsHeadless()) return false;
    render = engine.AddSystem(std::move(system));
    objects = hc::BuildFurnishedRoom(engine);
    return true;
  }
};

void BM_FurnishedRoom(benchmark::State& state) {
  RoomRig rig;
  std::string error;
  if (!rig.Open(error)) {
    state.SkipWithError(("no GL: " + error).c_str());
    return;
  }
  rig.engine.Frame(1.0f / 60);  // first frame uploads and warms shader caches
  for (auto _ : state) {
    rig.engine.Frame(1.0f / 60);
    rig.render->WaitForGpu();
  }
  auto stats = rig.render->Stats();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects"] = rig.objects;
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["itemsDrawn"] = stats.itemsDrawn;
}
BENCHMARK(BM_FurnishedRoom)->Unit(benchmark::kMillisecond)->UseRealTime();

int WriteScreenshot(const char* file, bool close) {
  RoomRig rig;
  std::string error;
  if (!rig.Open(error)) {
    std::fprintf(stderr, "hc_render_bench: no GL: %s\n", error.c_str());
    return 1;
  }
  if (close) {  // where the game's follow camera sits: behind the cat, a little above
    hc::SceneObject* eye = rig.engine.Find("MainCamera");
    eye->SetPosition({-0.2f, 1.3f, -2.9f});
    eye->LookAt({-0.5f, 0.4f, -0.6f});
  }
  for (int i = 0; i < 60; ++i) rig.engine.Frame(1.0f / 60);  // let the sparkle build up
  if (!rig.render->Screenshot(file, &error)) {
    std::fprintf(stderr, "hc_render_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("%d objects, %d drawn, %d draw calls -> %s\n", rig.objects, rig.render->Stats().itemsDrawn,
              rig.render->Stats().drawCalls, file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool close = false;
  for (int i = 1; i < argc; ++i) close = close || std::strcmp(argv[i], "--close") == 0;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) return WriteScreenshot(argv[i] + 13, close);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
