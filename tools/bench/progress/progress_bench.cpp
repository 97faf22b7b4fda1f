// The save file as the game uses it: record to bytes and back, and a full
// DataManager Save (temporary file, flush to disk, rename) and Load of a
// 20-level, 8-cat record.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataCodec.h"

namespace {

hc::PlayerData Record() {
  hc::PlayerData d;
  for (int i = 0; i < 20; ++i) d.levels.push_back({i < 5, i < 6, i % 4});
  for (int i = 0; i < 8; ++i) d.cats.push_back({i < 2, 500 * i, 0.1f * i, 0.05f * i});
  return d;
}

void BM_EncodePlayerData(benchmark::State& state) {
  const hc::PlayerData d = Record();
  for (auto _ : state) benchmark::DoNotOptimize(hc::EncodePlayerData(d));
}
BENCHMARK(BM_EncodePlayerData);

void BM_DecodePlayerData(benchmark::State& state) {
  const auto bytes = hc::EncodePlayerData(Record());
  for (auto _ : state) benchmark::DoNotOptimize(hc::DecodePlayerData(bytes));
}
BENCHMARK(BM_DecodePlayerData);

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
