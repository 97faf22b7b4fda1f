// Feeds arbitrary bytes to the save-file reader. Beyond "no crash, no leak, no
// undefined behaviour" it checks two promises: a rejection always says why, and
// whatever the reader accepts, the writer can write, and reading that back
// gives the same bytes again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace {
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "promise broken: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto graph = hc::nrbf::Decode({data, size});
  if (!graph) {
    if (graph.Error().empty()) Broken("rejected without a message");
    return 0;
  }
  const auto bytes = hc::nrbf::Encode(*graph);
  if (!bytes) Broken("an accepted graph cannot be written");
  const auto again = hc::nrbf::Decode(*bytes);
  if (!again) Broken("the writer's output is rejected");
  const auto bytesAgain = hc::nrbf::Encode(*again);
  if (!bytesAgain || *bytesAgain != *bytes) Broken("write, read, write is not stable");
  return 0;
}
