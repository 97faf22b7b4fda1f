// Writes save-file seeds for hc_fuzz_save into the directory given: records
// the loader accepts, so mutation starts from files that reach past the
// reader's first checks. Run it again when the save layout changes:
//   build/fuzz/tools/fuzz/progress/hc_save_seeds assets/config/DefaultPlayerData.json tools/fuzz/progress/corpus

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "progress/PlayerDataCodec.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DEFAULT_RECORD.json CORPUS_DIR\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto fresh = hc::PlayerDataFromJson(text);
  if (!fresh) {
    std::fprintf(stderr, "%s: %s\n", argv[1], fresh.Error().c_str());
    return 1;
  }
  hc::PlayerData played = *fresh;
  for (size_t i = 0; i < played.levels.size(); ++i) played.levels[i] = {true, true, static_cast<std::int32_t>(1 + i % 3)};
  for (auto& cat : played.cats) cat.isUnlock = true;
  hc::PlayerData edges = *fresh;
  if (!edges.cats.empty()) {
    edges.cats[0].price = std::numeric_limits<std::int32_t>::max();
    edges.cats[0].speed = std::numeric_limits<float>::quiet_NaN();
  }
  const std::pair<const char*, hc::PlayerData> seeds[] = {
      {"record-fresh", *fresh}, {"record-all-played", played}, {"record-edges", edges}, {"record-empty", {}}};
  for (const auto& [name, record] : seeds) {
    const auto bytes = hc::EncodePlayerData(record);
    std::ofstream(std::string(argv[2]) + "/" + name + ".dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
