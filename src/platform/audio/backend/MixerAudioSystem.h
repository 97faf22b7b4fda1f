#pragma once
// The SDL_mixer backend of the audio system; only the audio folder includes it
// (CreateAudioSystem picks it).
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"

namespace hc {

// SDL_mixer, one mixer channel per voice (32 channels).
class MixerAudioSystem final : public AudioSystem {
 public:
  MixerAudioSystem();
  ~MixerAudioSystem() override;
  bool Ok() const;
  const std::string& Why() const;  // why no device opened

  void Prepare(const std::shared_ptr<const AudioClip>& clip) override;

 protected:
  bool StartVoice(Voice& v) override;
  void StopVoice(Voice& v) override;
  void SetVoiceGain(Voice& v, float gain) override;
  void SetVoicePan(Voice& v, float pan) override;
  bool VoiceActive(const Voice& v) const override;

 private:
  struct State;
  std::unique_ptr<State> mix_;
};

}  // namespace hc
