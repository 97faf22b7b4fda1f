// Feeds arbitrary bytes to the replay reader, twice: as a whole file (the
// head, the format, the length and the checksum are checked first) and as
// a body sealed with its right checksum, which is where almost every fault
// of a hostile file has to be caught. A body it accepts must write back to
// a file that reads as the same run, byte for byte when written again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/recording/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  hc::ReplayFile r;
  std::string error;
  (void)hc::DecodeReplay(bytes, r, error);
  if (!hc::DecodeReplay(hc::SealReplayBody(bytes), r, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::vector<std::uint8_t> once = hc::EncodeReplay(r);
  hc::ReplayFile again;
  if (!hc::DecodeReplay(once, again, error)) std::abort();
  if (hc::EncodeReplay(again) != once) std::abort();
  return 0;
}
