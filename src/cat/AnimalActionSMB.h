#pragma once
// A state hook placed on animation states in the controller data: entering the
// state plays `clip` on the animated object's sound source (the meow).
#include <memory>
#include <string_view>

#include "platform/animation/StateHook.h"
#include "platform/audio/AudioClip.h"

namespace hc {

struct AnimalActionSMB : StateHook {
  static constexpr std::string_view kTypeName = "AnimalActionSMB";
  std::shared_ptr<const AudioClip> clip;  // the sound of the state; null plays nothing

  static void Describe(StateHookBuilder<AnimalActionSMB>& b);
  // Replaces whatever the object's source was playing, so a meow is never
  // stacked on a half-finished one.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
};

}  // namespace hc
