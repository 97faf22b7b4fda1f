#pragma once
// Steps every enabled Animator: in the animation phase of the frame with the
// frame's scaled time, or, for animators with `animatePhysics`, once per
// physics step with the fixed step. Add it after the physics system so root
// motion handed to a body takes effect in the next physics step.
#include <cstddef>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/System.h"

namespace hc {

class Animator;
class TypeRegistry;

class AnimationSystem : public System {
 public:
  void OnPhysicsStep(float dt) override;
  void OnAnimate(float dt) override;

  // Animators register themselves while enabled.
  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t Count() const { return animators_.size(); }

 private:
  void StepAll(float dt, bool physics);
  std::vector<Handle> animators_;  // enable order; stale handles are skipped
};

// Registers Animator with the type registry and the "AnimationClip" and
// "AnimatorController" asset loaders with Assets.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace hc
