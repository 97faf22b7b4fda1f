// Feeds arbitrary bytes to the save-file loader's decoding step. A file it
// accepts must write back to bytes that load as the same record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "progress/PlayerDataCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = hc::DecodePlayerData({data, size});
  if (!record) {
    if (record.Error().empty()) std::abort();
    return 0;
  }
  const auto again = hc::DecodePlayerData(hc::EncodePlayerData(*record));
  // Compare bit patterns: a NaN rating is a legal value and equals nothing.
  if (!again || hc::EncodePlayerData(*again) != hc::EncodePlayerData(*record)) {
    std::fprintf(stderr, "a loaded record does not survive a save and load\n");
    std::abort();
  }
  return 0;
}
