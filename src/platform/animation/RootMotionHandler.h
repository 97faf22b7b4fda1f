#pragma once
// Declared by a component that applies its object's root motion itself (for
// example as a physics body's velocity). When the animated object carries
// one, the Animator hands each step's root motion to it and moves nothing.
namespace hc {

class Animator;

class RootMotionHandler {
 public:
  virtual ~RootMotionHandler() = default;
  // After the animator evaluated a step; read animator.deltaPosition() etc.
  virtual void OnRootMotion(Animator& animator) = 0;
};

}  // namespace hc
