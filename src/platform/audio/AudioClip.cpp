/*
 * Turns WAV and OGG Vorbis bytes into clips and reports their length. A WAV is expanded to 16-bit
 * samples while loading; an OGG stream is only probed and stored, and Pcm() decodes it on demand
 * into a cache. A non-empty encoded buffer marks a clip as compressed, and both Frames() and Pcm()
 * branch on it. Both loaders refuse bad input with a null clip and a message that names the sound.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/backend/VorbisDecoder.h"

namespace hc {
namespace {

// Little-endian: the bytes 44 AC 00 00 (hex) give 44100. The top byte becomes unsigned before its
// shift, because 128 or more shifted by 24 does not fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

size_t AudioClip::Frames() const {
  if (!encoded.empty()) return encodedFrames;
  return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

float AudioClip::Length() const {
  float longest = 0;
  for (const auto& t : takes)
    if (t) longest = std::max(longest, t->Length());
  // A bank's own samples are ignored. If its takes are all null the length is 0, which
  // AudioSystem::Play treats as nothing to play.
  if (!takes.empty()) return longest;
  return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
}

const std::vector<int16_t>& AudioClip::Pcm() const {
  // An empty decoded_ means "not decoded yet", so ReleasePcm() is enough to make the next call
  // decode again. It also empties the vector behind a reference returned earlier.
  if (encoded.empty() || !decoded_.empty()) return encoded.empty() ? samples : decoded_;
  decoded_ = DecodeVorbis(encoded);
  return decoded_;
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::vector<uint8_t> bytes, std::string_view name,
                                              std::string& error) {
  VorbisInfo info;
  if (!ProbeVorbis(bytes, info)) {
    error = "sound '" + std::string(name) + "': not an OGG Vorbis file";
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2 || info.sampleRate < 4000 || info.sampleRate > 192000 ||
      info.frames == 0) {
    error = "sound '" + std::string(name) + "': only mono and stereo Vorbis of 4 to 192 kHz with samples";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = info.sampleRate;
  clip->channels = info.channels;
  clip->encoded = std::move(bytes);
  clip->encodedFrames = info.frames;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& b, std::string_view name,
                                              std::string& error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    error = "sound '" + std::string(name) + "': " + why;
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAVE file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    size_t size = U32(chunk + 4);
    size_t body = pos + 8;
    // The loop condition keeps body within the buffer, so this subtraction cannot wrap, and an
    // oversized chunk is caught before its contents are read.
    if (size > b.size() - body) return fail("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // Chunks are padded to even length: a size of 5 advances by 6.
    pos = body + size + (size & 1);
  }
  if (format != 1) return fail("only uncompressed PCM is supported");
  if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
  if (rate < 4000 || rate > 192000) return fail("the sample rate is out of range");
  if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are supported");
  if (!data) return fail("no sample data");
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = rate;
  clip->channels = channels;
  // Leftover bytes and incomplete frames are dropped: 7 bytes of 16-bit stereo hold 3 samples, cut
  // to 2.
  size_t count = dataSize / (bits / 8);
  count -= count % static_cast<size_t>(channels);
  clip->samples.resize(count);
  // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  for (size_t i = 0; i < count; ++i)
    clip->samples[i] = bits == 16 ? static_cast<int16_t>(U16(data + 2 * i))
                                  : static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
  return clip;
}

}  // namespace hc
