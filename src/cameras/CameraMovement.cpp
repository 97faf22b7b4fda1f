/*
 * Turns position and rotation by the same step, so the object keeps one side towards the axis
 * throughout.
 */
#include "cameras/CameraMovement.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace hc {

void CameraMovement::OnFrame() {
  Quat turn = glm::angleAxis(glm::radians(kDegreesPerSecond * Time::DeltaTime()), Vec3(0, 1, 0));
  SceneObject& o = Owner();
  o.SetPositionAndRotation(turn * o.Position(), turn * o.Rotation());
}

}  // namespace hc
