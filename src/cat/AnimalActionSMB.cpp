/*
 * Hands the entered state's clip to the sound source on the animator's own object, and does
 * nothing without a source.
 */
#include "cat/AnimalActionSMB.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"

namespace hc {

void AnimalActionSMB::Describe(StateHookBuilder<AnimalActionSMB>& b) { b.Field("clip", &AnimalActionSMB::clip); }

void AnimalActionSMB::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
  auto* source = animator.Owner().GetComponent<AudioSource>();
  if (!source) return;
  // Set before Play, which would otherwise start the previous clip.
  source->clip = clip;
  source->Play();
}

}  // namespace hc
