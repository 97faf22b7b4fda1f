// Encode and decode of a save-sized record graph (20 levels, 8 cats), and a
// stored-settings write, which every coin pickup costs.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/storage/NrbfGraph.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"
#include "platform/storage/backend/SettingsStore.h"
#include "shared/SaveShapedGraph.h"

using hc::nrbf::Decode;
using hc::nrbf::Encode;
using hc::nrbf::Graph;
using hc::nrbf::SaveShaped;

namespace {

void BM_EncodeSaveGraph(benchmark::State& state) {
  // Built outside the loop, so only the encoding is timed.
  const Graph g = SaveShaped(20, 8);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = Encode(g);
    bytes = out->size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // Each pass encodes the same graph, so the size of the last result times the iterations gives
  // the total for the throughput figure.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeSaveGraph);

void BM_DecodeSaveGraph(benchmark::State& state) {
  // Encoded once up front; the loop then decodes the same bytes each time.
  const auto bytes = *Encode(SaveShaped(20, 8));
  for (auto _ : state) {
    auto g = Decode(bytes);
    benchmark::DoNotOptimize(g);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeSaveGraph);

void BM_StoredSettingsWrite(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "housecat-bench-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs a writable string, and it gives the run a
  // directory of its own.
  const std::filesystem::path dir = mkdtemp(pattern.data());
  {
    // The inner scope destroys the store before its directory is deleted below.
    auto store = hc::SettingsStore::Open(dir);
    std::int32_t coin = 0;
    // Adding 5 each time means that no write repeats the value before it.
    for (auto _ : state) store->SetInt("coin", coin += 5);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoredSettingsWrite);

void BM_StoredSettingsRead(benchmark::State& state) {
  auto store = hc::SettingsStore::InMemory();
  // Stored first, so the timed lookup finds the key.
  store->SetInt("coin", 5);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("coin", 0));
}
BENCHMARK(BM_StoredSettingsRead);

}  // namespace

BENCHMARK_MAIN();
