#pragma once
// A sound: 16-bit PCM samples kept in memory. "Sounds/click" names
// <asset root>/sounds/click.ogg (or .wav); "Music/level" names
// <asset root>/music/level.ogg. A folder <asset root>/sounds/break/ makes
// "Sounds/break" a bank of takes: every play picks one of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

struct AudioClip {
  static constexpr const char* kAssetKind = "AudioClip";
  std::string name;
  int sampleRate = 22050;  // frames per second
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved; empty for a compressed clip until Pcm() decodes it
  // OGG Vorbis bytes of a compressed clip, decoded on the first Pcm(): a
  // headless run never decodes the minutes of music it does not hear.
  std::vector<uint8_t> encoded;
  size_t encodedFrames = 0;  // frames the encoded stream holds
  // A bank's takes (each an ordinary clip); empty for a single sound. A play
  // picks a take at random, never the one it picked last, and varies its
  // pitch by up to +-pitchSpread (a fraction: 0.04 is 4 %).
  std::vector<std::shared_ptr<const AudioClip>> takes;
  float pitchSpread = 0;

  float Length() const;  // seconds; a bank's longest take
  size_t Frames() const;
  // The PCM samples, decoding a compressed clip once (main thread only).
  const std::vector<int16_t>& Pcm() const;
  // Lets a compressed clip's decoded samples go (the mixer keeps its own
  // converted copy): minutes of music are not held twice. Pcm() decodes again.
  void ReleasePcm() const {
    if (!encoded.empty()) std::vector<int16_t>().swap(decoded_);
  }

  // Reads a RIFF WAVE of 8- or 16-bit PCM, mono or stereo; nullptr with
  // `error` set for anything else.
  static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, std::string_view name,
                                            std::string& error);
  // Checks an OGG Vorbis stream (mono or stereo) and keeps it for Pcm();
  // nullptr with `error` set when it is no such stream.
  static std::shared_ptr<AudioClip> FromOgg(std::vector<uint8_t> bytes, std::string_view name, std::string& error);

 private:
  mutable std::vector<int16_t> decoded_;
};

}  // namespace hc
