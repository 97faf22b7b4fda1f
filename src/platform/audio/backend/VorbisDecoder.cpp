// The decoder is the single-file library as Debian packages it; built with
// its own warnings silenced (see the folder's CMakeLists.txt).
#include "platform/audio/backend/VorbisDecoder.h"

#include <climits>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
// The browser's SDL_mixer is built with this same decoder inside it: its
// copy serves here too, so the decoder is not linked in twice.
#define STB_VORBIS_HEADER_ONLY
#endif
#include <stb/stb_vorbis.h>

namespace hc {

bool ProbeVorbis(const std::vector<uint8_t>& bytes, VorbisInfo& info) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) return false;
  const stb_vorbis_info i = stb_vorbis_get_info(v);
  info.channels = i.channels;
  info.sampleRate = static_cast<int>(i.sample_rate);
  info.frames = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_close(v);
  return true;
}

std::vector<int16_t> DecodeVorbis(const std::vector<uint8_t>& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
  std::vector<int16_t> pcm;
  if (frames > 0 && out) pcm.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(out);
  return pcm;
}

}  // namespace hc
