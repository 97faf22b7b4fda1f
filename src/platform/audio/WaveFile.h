#pragma once
// Writes 16-bit PCM WAVE files: the headless twin's recordings, and the
// sound tools' output (tools/sfx), which include this header on its own.
// No engine types, so a tool needs nothing else.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hc {

// Interleaved samples; false when the file cannot be written.
inline bool WriteWave(const std::string& file, int rate, int channels, const std::vector<int16_t>& samples) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return std::fclose(f) == 0;
}

}  // namespace hc
