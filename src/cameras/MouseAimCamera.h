#pragma once
// Turns `target` with the horizontal pointer axis and follows it from a fixed
// elevation of 30 degrees at the offset it starts with. Runs after every
// per-frame update.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class MouseAimCamera : public Behaviour {
  HC_COMPONENT(MouseAimCamera)
 public:
  Ref<SceneObject> target;  // the object to aim with and follow
  float rotateSpeed = 2;    // degrees of target turn per unit of "Mouse X" per frame
  Vec3 offset{0};           // metres: target position minus own, taken at the start step

  static void Describe(TypeBuilder<MouseAimCamera>& t);
  void OnStart() override;
  void OnLateFrame() override;
};

}  // namespace hc
