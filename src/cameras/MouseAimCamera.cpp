#include "cameras/MouseAimCamera.h"

#include "cameras/CameraMath.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace hc {

void MouseAimCamera::Describe(TypeBuilder<MouseAimCamera>& t) {
  t.Field("target", &MouseAimCamera::target)
      .Field("rotateSpeed", &MouseAimCamera::rotateSpeed)
      .Field("offset", &MouseAimCamera::offset);
}

void MouseAimCamera::OnStart() {
  if (SceneObject* t = target.Get()) offset = t->Position() - Owner().Position();
}

void MouseAimCamera::OnLateFrame() {
  SceneObject* t = target.Get();
  if (!t) return;
  // No pointer motion, no turn: touching the target's transform at all would
  // drop its drawn pose between physics steps for the frame.
  float turn = Input::GetAxis("Mouse X") * rotateSpeed;
  if (turn != 0) t->Rotate(Vec3(0, turn, 0));
  Quat rotation = EulerDegrees(Vec3(-30, Yaw(t->Rotation()), 0));
  Owner().SetPosition(t->Position() - rotation * offset);
  Owner().LookAt(t->Position());
  Vec3 drawnTarget = t->DrawnPosition();
  Vec3 drawn = drawnTarget - rotation * offset;
  Owner().SetDrawnPose(drawn, LookRotation(drawnTarget - drawn, Owner().Rotation()));
}

}  // namespace hc
