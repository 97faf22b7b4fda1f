#include "cameras/MouseAimCamera.h"

#include "cameras/CameraMath.h"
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
  t->Rotate(Vec3(0, Input::GetAxis("Mouse X") * rotateSpeed, 0));
  Quat rotation = EulerDegrees(Vec3(-30, Yaw(t->Rotation()), 0));
  Owner().SetPosition(t->Position() - rotation * offset);
  Owner().LookAt(t->Position());
}

}  // namespace hc
