#pragma once
// The human resident: rests until the falling TV wakes it, then stands up
// and, where `canWalk` allows, sets off along its path 2 seconds later. It
// owns the resident's cry, which the cat's attack and the animation play.
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class CharacterAnimation : public Behaviour {
  HC_COMPONENT(CharacterAnimation)
 public:
  Ref<AudioSource> sound;  // the resident's own, found at the start step
  Ref<Animator> animator;  // the resident's own, found at the start step
  static inline Ref<CharacterAnimation> instance;
  bool canWalk = false;    // walk the path after standing up

  static constexpr float kWalkAfter = 2;  // seconds of game time

  void StandAndWalk();
  void splineStart();
  void SoundStart();

  void OnCreate() override { instance = this; }
  void OnStart() override;

  static void Describe(TypeBuilder<CharacterAnimation>& b);
};

}  // namespace hc
