// replay-edit IN OUT [--input] [--build TEXT] [--level N] [--format N]
//
// Writes IN again as OUT, sealed as the game seals it, with what the flags
// change: --input turns round the first stick axis a script set after the
// first second, and prints "changed frame F, expect step S" (S: the first
// checkpoint after F, where the state must differ); --build names another
// recording build; --level another level; --format writes another format
// number in the head (as an older build's file has). Exit 0, or 2 with a message.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/recording/ReplayFile.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: replay-edit IN OUT [--input] [--build TEXT] [--level N] [--format N]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  hc::ReplayFile r;
  std::string error;
  if (!hc::DecodeReplay(bytes, r, error)) {
    std::fprintf(stderr, "replay-edit: %s %s\n", argv[1], error.c_str());
    return 2;
  }
  long format = -1;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--format" && i + 1 < argc) {
      format = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--build" && i + 1 < argc) {
      r.build = argv[++i];
    } else if (a == "--level" && i + 1 < argc) {
      r.SetInfo("level", argv[++i]);
    } else if (a == "--input") {
      bool done = false;
      for (size_t f = 60; f < r.frames.size() && !done; ++f)
        for (auto& e : r.frames[f].events)
          if (e.kind == hc::InputEvent::Kind::AxisSet && (e.name == "Horizontal" || e.name == "Vertical") &&
              e.value != 0) {
            e.value = -e.value;
            uint32_t step = 0;
            for (const auto& c : r.checkpoints)
              if (c.frame > f) {
                step = c.frame;
                break;
              }
            std::printf("changed frame %zu, expect step %u\n", f, step);
            done = true;
            break;
          }
      if (!done) {
        std::fprintf(stderr, "replay-edit: no stick axis set after the first second\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "replay-edit: unknown flag '%s'\n", a.c_str());
      return 2;
    }
  }
  std::vector<uint8_t> out = hc::EncodeReplay(r);
  // The format number follows the eight bytes of "HCREPLAY", little-endian.
  if (format >= 0)
    for (int k = 0; k < 4; ++k) out[8 + static_cast<size_t>(k)] = static_cast<uint8_t>(static_cast<unsigned long>(format) >> (8 * k));
  std::ofstream o(argv[2], std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return o ? 0 : 2;
}
