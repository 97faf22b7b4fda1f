#pragma once
// On the level's background music: when the clock comes down to its last
// `finaleSeconds`, the theme gives way to its livelier variation, crossfaded
// on the object's own music source and a second one it adds for the
// variation. Hiding the object (the outcome) silences both.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class LevelMusic : public Behaviour {
  HC_COMPONENT(LevelMusic)
 public:
  std::shared_ptr<const AudioClip> finale;  // the variation for the last seconds
  float finaleSeconds = 30;                 // remaining seconds at which it starts
  float crossfade = 2;                      // seconds from the theme to the variation
  bool finalePlaying = false;               // the variation has begun

  void OnStart() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<LevelMusic>& b);

 private:
  Ref<AudioSource> theme_;
  Ref<AudioSource> finale_;
  float themeVolume_ = 1;
  float fade_ = 0;  // 0 theme .. 1 variation
};

}  // namespace hc
