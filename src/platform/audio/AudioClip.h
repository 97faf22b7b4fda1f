#pragma once
// A sound: 16-bit PCM samples kept in memory. "Sounds/click" names
// <asset root>/sounds/click.wav.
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
  std::vector<int16_t> samples;  // interleaved

  float Length() const {  // seconds
    return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0.0f;
  }
  // Reads a RIFF WAVE of 8- or 16-bit PCM, mono or stereo; nullptr with
  // `error` set for anything else.
  static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, std::string_view name,
                                            std::string& error);
};

}  // namespace hc
