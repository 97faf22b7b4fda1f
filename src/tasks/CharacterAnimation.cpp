/*
 * Wakes the resident in two timed steps: StandAndWalk raises the animator's stand flag at once,
 * then a delayed call enables the path follower, so standing up gets 2 seconds before the walk
 * begins.
 */
#include "tasks/CharacterAnimation.h"

#include "platform/paths/PathFollower.h"

namespace hc {

void CharacterAnimation::OnStart() {
  sound = GetComponent<AudioSource>();
  if (AudioSource* s = sound.Get()) s->spatial = true;  // the cry comes from where the resident is
  animator = GetComponent<Animator>();
}

void CharacterAnimation::StandAndWalk() {
  if (Animator* a = animator.Get()) a->SetBool("stand", true);
  // The delayed call names its target by string, matching the splineStart operation registered in
  // Describe, so a rename must change both. With canWalk false nothing is scheduled.
  if (canWalk) Invoke("splineStart", kWalkAfter);
}

void CharacterAnimation::splineStart() {
  // Without a follower the resident stands and stays.
  if (auto* follower = GetComponent<PathFollower>()) follower->SetEnabled(true);
}

void CharacterAnimation::SoundStart() {
  if (AudioSource* s = sound.Get()) s->Play();
}

void CharacterAnimation::Describe(TypeBuilder<CharacterAnimation>& b) {
  b.Field("sound", &CharacterAnimation::sound)
      .Field("animator", &CharacterAnimation::animator)
      .Field("canWalk", &CharacterAnimation::canWalk)
      .Operation("StandAndWalk", &CharacterAnimation::StandAndWalk)
      .Operation("splineStart", &CharacterAnimation::splineStart)
      .Operation("SoundStart", &CharacterAnimation::SoundStart);
}

}  // namespace hc
