// The decoder is the single-file library as Debian packages it; built with
// its own warnings silenced (see the folder's CMakeLists.txt).
#include "platform/audio/backend/VorbisDecoder.h"

#include <climits>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
// The browser's SDL_mixer carries its own copy of this decoder, built to read
// through SDL's streams (its memory reader is not there): ours keeps names of
// its own, so the two live side by side.
#define stb_vorbis_close hc_stb_vorbis_close
// The renames have to precede the library's include, so that its definitions and the calls below
// change together: stb_vorbis_open_memory becomes hc_stb_vorbis_open_memory in both.
#define stb_vorbis_decode_filename hc_stb_vorbis_decode_filename
#define stb_vorbis_decode_frame_pushdata hc_stb_vorbis_decode_frame_pushdata
#define stb_vorbis_decode_memory hc_stb_vorbis_decode_memory
#define stb_vorbis_flush_pushdata hc_stb_vorbis_flush_pushdata
#define stb_vorbis_get_comment hc_stb_vorbis_get_comment
#define stb_vorbis_get_error hc_stb_vorbis_get_error
#define stb_vorbis_get_file_offset hc_stb_vorbis_get_file_offset
#define stb_vorbis_get_frame_float hc_stb_vorbis_get_frame_float
#define stb_vorbis_get_frame_short hc_stb_vorbis_get_frame_short
#define stb_vorbis_get_frame_short_interleaved hc_stb_vorbis_get_frame_short_interleaved
#define stb_vorbis_get_info hc_stb_vorbis_get_info
#define stb_vorbis_get_sample_offset hc_stb_vorbis_get_sample_offset
#define stb_vorbis_get_samples_float hc_stb_vorbis_get_samples_float
#define stb_vorbis_get_samples_float_interleaved hc_stb_vorbis_get_samples_float_interleaved
#define stb_vorbis_get_samples_short hc_stb_vorbis_get_samples_short
#define stb_vorbis_get_samples_short_interleaved hc_stb_vorbis_get_samples_short_interleaved
#define stb_vorbis_open_file hc_stb_vorbis_open_file
#define stb_vorbis_open_file_section hc_stb_vorbis_open_file_section
#define stb_vorbis_open_filename hc_stb_vorbis_open_filename
#define stb_vorbis_open_memory hc_stb_vorbis_open_memory
#define stb_vorbis_open_pushdata hc_stb_vorbis_open_pushdata
#define stb_vorbis_seek hc_stb_vorbis_seek
#define stb_vorbis_seek_frame hc_stb_vorbis_seek_frame
#define stb_vorbis_seek_start hc_stb_vorbis_seek_start
#define stb_vorbis_stream_length_in_samples hc_stb_vorbis_stream_length_in_samples
#define stb_vorbis_stream_length_in_seconds hc_stb_vorbis_stream_length_in_seconds
#endif
#include <stb/stb_vorbis.h>

namespace hc {

// Opening parses the headers and sets up a decoder without producing samples. info is written only
// once that has succeeded, so on false the caller's values stand as they were.
bool ProbeVorbis(const std::vector<uint8_t>& bytes, VorbisInfo& info) {
  // The library takes the length as an int, so more than 2,147,483,647 bytes would not survive the
  // cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  int error = 0;
  // The decoder reads straight from bytes without copying them, so it must be closed before they
  // go away.
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) return false;
  const stb_vorbis_info i = stb_vorbis_get_info(v);
  info.channels = i.channels;
  info.sampleRate = static_cast<int>(i.sample_rate);
  // Counts samples per channel: one second of stereo at 44100 Hz is 44100 frames, not 88200.
  info.frames = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_close(v);
  return true;
}

std::vector<int16_t> DecodeVorbis(const std::vector<uint8_t>& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
  int channels = 0, rate = 0;
  short* out = nullptr;
  // Gives frames per channel, negative on failure.
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
  std::vector<int16_t> pcm;
  // 1000 stereo frames are 2000 interleaved values; widening to size_t first keeps the product
  // from overflowing an int.
  if (frames > 0 && out) pcm.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  // The library's malloc'd buffer is ours to release once copied; when the stream could not be
  // opened it is still null, which free accepts.
  std::free(out);
  return pcm;
}

}  // namespace hc
