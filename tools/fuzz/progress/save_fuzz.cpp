// Feeds arbitrary bytes to the save-file loader's decoding step. A file it
// accepts must write back to bytes that load as the same record.
//
// Random bytes are almost never a save file, so most runs would stop in the
// reader's first checks. The mutator therefore works on records as often as
// on bytes: it decodes the input, changes the record (counts, flags, stars,
// prices, speeds, with the values at the edges of their ranges) and encodes it
// again; an input that does not decode is replaced by a record made up from
// scratch. Most mutations stay byte-level, so the reader's hostile paths keep
// being reached, now also from accepted files.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "progress/PlayerDataCodec.h"

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, size_t size, size_t maxSize);

namespace {

using Rng = std::minstd_rand;
#ifndef HC_RECORDS_ONE_IN
#define HC_RECORDS_ONE_IN 4
#endif
// A run that decodes costs libFuzzer far more bookkeeping than one the reader
// rejects early (many more features), so records get one mutation in four:
// in 20 s that reaches some sixty times as many accepted records as bytes alone
// without slowing the byte-level search to a crawl.
constexpr unsigned kRecordsOneIn = HC_RECORDS_ONE_IN;

std::int32_t AnInt(Rng& rng) {
  static const std::int32_t edges[] = {0, 1, 2, 3, 4, -1, 100, 500, 1000, std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min()};
  if (rng() % 3) return edges[rng() % std::size(edges)];
  return static_cast<std::int32_t>(rng());
}

float AFloat(Rng& rng) {
  static const float edges[] = {0.0f, 0.5f, 1.0f, -1.0f, 10.0f, std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::max()};
  if (rng() % 3) return edges[rng() % std::size(edges)];
  return std::uniform_real_distribution<float>(-100, 100)(rng);
}

hc::LevelsData ALevel(Rng& rng) { return {rng() % 2 == 0, rng() % 2 == 0, AnInt(rng)}; }
hc::CatData ACat(Rng& rng) { return {rng() % 2 == 0, AnInt(rng), AFloat(rng), AFloat(rng)}; }

// A record the size a real one has (20 levels, 8 cats) or near it.
hc::PlayerData ARecord(Rng& rng) {
  hc::PlayerData d;
  const size_t levels = rng() % 4 ? 20 : rng() % 24;
  const size_t cats = rng() % 4 ? 8 : rng() % 12;
  for (size_t i = 0; i < levels; ++i) d.levels.push_back({i == 0 || rng() % 2 == 0, rng() % 3 == 0, static_cast<std::int32_t>(rng() % 4)});
  for (size_t i = 0; i < cats; ++i) d.cats.push_back({i == 0, static_cast<std::int32_t>(i * 500), 0.5f, 0.5f});
  return d;
}

void Change(hc::PlayerData& d, Rng& rng) {
  switch (rng() % 8) {
    case 0: d.levels.push_back(ALevel(rng)); break;
    case 1: if (!d.levels.empty()) d.levels.erase(d.levels.begin() + static_cast<long>(rng() % d.levels.size())); break;
    case 2: d.cats.push_back(ACat(rng)); break;
    case 3: if (!d.cats.empty()) d.cats.erase(d.cats.begin() + static_cast<long>(rng() % d.cats.size())); break;
    case 4: if (!d.levels.empty()) d.levels[rng() % d.levels.size()] = ALevel(rng); break;
    case 5: if (!d.levels.empty()) d.levels[rng() % d.levels.size()].startsCollected = AnInt(rng); break;
    case 6: if (!d.cats.empty()) d.cats[rng() % d.cats.size()] = ACat(rng); break;
    default: if (!d.cats.empty()) d.cats[rng() % d.cats.size()].price = AnInt(rng); break;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(std::uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  Rng rng(seed);
  if (rng() % kRecordsOneIn != 0) return LLVMFuzzerMutate(data, size, maxSize);
  auto decoded = hc::DecodePlayerData({data, size});
  hc::PlayerData record = decoded ? *decoded : ARecord(rng);
  for (unsigned n = 1 + rng() % 3; n > 0; --n) Change(record, rng);
  const auto bytes = hc::EncodePlayerData(record);
  if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

// How many runs reached an accepted record, printed at exit next to
// libFuzzer's own figures.
struct Tally {
  unsigned long runs = 0, accepted = 0;
  ~Tally() {
    if (runs) std::fprintf(stderr, "hc_fuzz_save: %lu of %lu runs decoded to a record\n", accepted, runs);
  }
} tally;

// Decode, encode, decode: a rejection says why, and whatever loads saves to
// bytes that load again as the same record (compared as the bytes it saves
// to, since a NaN rating equals nothing).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ++tally.runs;
  const auto record = hc::DecodePlayerData({data, size});
  if (!record) {
    if (record.Error().empty()) {
      std::fprintf(stderr, "a file was refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  ++tally.accepted;
  const auto bytes = hc::EncodePlayerData(*record);
  const auto again = hc::DecodePlayerData(bytes);
  if (!again) {
    std::fprintf(stderr, "a loaded record saves to a file that does not load: %s\n", again.Error().c_str());
    std::abort();
  }
  if (hc::EncodePlayerData(*again) != bytes) {
    std::fprintf(stderr, "a loaded record does not survive a save and load\n");
    std::abort();
  }
  return 0;
}
