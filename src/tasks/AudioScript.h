#pragma once
// The scene's sound-effect player: every effect plays once as a one-shot on
// this object's sound source, so overlapping effects mix instead of cutting
// each other off. Published in `instance` when created; the latest wins.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class AudioScript : public Behaviour {
  HC_COMPONENT(AudioScript)
 public:
  // TEMPORARY SEAM: clips by asset path until sound clips reach the main line;
  // then these become AudioClip assets played through the AudioSource here.
  std::string clickClip;
  std::string levelCompleteClip;
  std::string brokenNoise;
  std::string coinSound;
  std::string mouseDie;
  std::string levelfailed;
  static inline Ref<AudioScript> instance;

  void PlayClickSound() { PlayOneShot(clickClip); }
  void PlayNoiseSound() { PlayOneShot(brokenNoise); }
  void PlayLevelCompleteSound() { PlayOneShot(levelCompleteClip); }
  void PlayCoinSound() { PlayOneShot(coinSound); }
  void PlayLevelFailedSound() { PlayOneShot(levelfailed); }
  void PlayMouseSound() { PlayOneShot(mouseDie); }

  void OnCreate() override { instance = this; }

  // TEMPORARY SEAM: what the recording audio twin heard (clip paths in order).
  static std::vector<std::string>& Heard();

  static void Describe(TypeBuilder<AudioScript>& b);

 private:
  void PlayOneShot(const std::string& clip);
};

}  // namespace hc
