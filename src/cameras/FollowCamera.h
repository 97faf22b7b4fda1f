#pragma once
// A chase camera: keeps the offset it starts with behind `target` and swings
// round with the target's heading, closing `damping` of the difference per
// frame. Runs after every per-frame update so it sees final positions.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class FollowCamera : public Behaviour {
  HC_COMPONENT(FollowCamera)
 public:
  Ref<SceneObject> target;  // the object to follow
  float damping = 1;        // fraction of the heading difference closed per frame, 0..1
  Vec3 offset{0};           // metres: target position minus own, taken at the start step

  static void Describe(TypeBuilder<FollowCamera>& t);
  void OnStart() override;
  void OnLateFrame() override;
};

}  // namespace hc
