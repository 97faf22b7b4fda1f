#pragma once
// A minimal kitten mover that only feeds the standard axes to its object's
// animation: "Speed" and "Direction" follow "Vertical" and "Horizontal", and
// Space fires "Jump". Whatever root motion the clips carry moves the object.
#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class kittenMovement : public Behaviour {
  HC_COMPONENT(kittenMovement)
 public:
  Ref<Animator> animator;  // the object's own, found at the start step
  float vertical = 0;      // standard "Vertical" of the last frame
  float horizontal = 0;    // standard "Horizontal" of the last frame
  int jumpHash = Animator::StringToHash("Jump");

  static void Describe(TypeBuilder<kittenMovement>& t);
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace hc
