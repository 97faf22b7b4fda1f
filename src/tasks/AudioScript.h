#pragma once
// The scene's sound-effect player: every effect plays once as a one-shot on
// the sound source of this object, so overlapping effects mix instead of
// cutting each other off, and all of them follow the master volume.
// Published in `instance` when created; the latest one wins.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class AudioScript : public Behaviour {
  HC_COMPONENT(AudioScript)
 public:
  std::shared_ptr<const AudioClip> clickClip;
  std::shared_ptr<const AudioClip> levelCompleteClip;
  std::shared_ptr<const AudioClip> brokenNoise;
  std::shared_ptr<const AudioClip> coinSound;
  std::shared_ptr<const AudioClip> mouseDie;
  std::shared_ptr<const AudioClip> levelfailed;
  static inline Ref<AudioScript> instance;

  void PlayClickSound() { PlayOneShot(clickClip); }
  void PlayNoiseSound() { PlayOneShot(brokenNoise); }
  void PlayLevelCompleteSound() { PlayOneShot(levelCompleteClip); }
  void PlayCoinSound() { PlayOneShot(coinSound); }
  void PlayLevelFailedSound() { PlayOneShot(levelfailed); }
  void PlayMouseSound() { PlayOneShot(mouseDie); }

  void OnCreate() override { instance = this; }

  static void Describe(TypeBuilder<AudioScript>& b);

 private:
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip);
};

}  // namespace hc
