// The save file as the game uses it: record to bytes and back through the
// object-graph codec, on a record the size of the default one (20 levels,
// 8 cats) and on one of 1000 levels and 100 cats; and a full DataManager Save
// (temporary file, flush to disk, rename) and Load of the default-sized record.
//
//   build/release/tools/bench/progress/hc_progress_bench --benchmark_filter=Code

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataCodec.h"

namespace {

hc::PlayerData Record(int levels = 20, int cats = 8) {
  hc::PlayerData d;
  for (int i = 0; i < levels; ++i) d.levels.push_back({i < 5, i < 6, i % 4});
  for (int i = 0; i < cats; ++i) d.cats.push_back({i < 2, 500 * i, 0.1f * i, 0.05f * i});
  return d;
}

// Arguments: levels, cats.
void BM_Encode(benchmark::State& state) {
  const hc::PlayerData d = Record(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(hc::EncodePlayerData(d));
  state.counters["bytes"] = static_cast<double>(hc::EncodePlayerData(d).size());
}

void BM_Decode(benchmark::State& state) {
  const auto bytes = hc::EncodePlayerData(Record(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    auto d = hc::DecodePlayerData(bytes);
    if (!d) state.SkipWithError("the bytes did not decode");
    benchmark::DoNotOptimize(d);
  }
}

BENCHMARK(BM_Encode)->Name("EncodePlayerData")->Args({20, 8})->Args({1000, 100});
BENCHMARK(BM_Decode)->Name("DecodePlayerData")->Args({20, 8})->Args({1000, 100});

void BM_DataManagerSaveThenLoad(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "housecat-bench-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  hc::Log::SetEcho(false);
  {
    hc::DataManager dm;
    dm.path = (dir / "io.housecat.game.dat").string();
    const hc::PlayerData d = Record();
    for (auto _ : state) {
      dm.Save(d);
      benchmark::DoNotOptimize(dm.Load());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DataManagerSaveThenLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
