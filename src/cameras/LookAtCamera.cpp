/*
 * Turns its object towards the target's position, then sets the drawn turn from both drawn
 * positions.
 */
#include "cameras/LookAtCamera.h"

#include "cameras/CameraMath.h"

namespace hc {

void LookAtCamera::Describe(TypeBuilder<LookAtCamera>& t) { t.Field("target", &LookAtCamera::target); }

void LookAtCamera::OnLateFrame() {
  SceneObject* t = target.Get();
  if (!t) return;
  Owner().LookAt(t->Position());
  Vec3 from = Owner().DrawnPosition();
  // The rotation LookAt just set is the fallback when the drawn positions coincide.
  Owner().SetDrawnPose(from, LookRotation(t->DrawnPosition() - from, Owner().Rotation()));
}

}  // namespace hc
