#pragma once
// OGG Vorbis decoding for compressed clips (stb_vorbis, which the browser
// build's mixer carries as well); only AudioClip.cpp includes this.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hc {

struct VorbisInfo {
  int channels = 0;
  int sampleRate = 0;
  size_t frames = 0;
};

// Reads the stream's header and length without decoding; false when the
// bytes are no OGG Vorbis stream.
bool ProbeVorbis(const std::vector<uint8_t>& bytes, VorbisInfo& info);
// The whole stream as interleaved 16-bit samples; empty on failure.
std::vector<int16_t> DecodeVorbis(const std::vector<uint8_t>& bytes);

}  // namespace hc
