/*
 * Each late frame places the camera twice by one rule, from the target's position and then its
 * drawn position, using the offset taken at start.
 */
#include "cameras/FollowCamera.h"

#include "cameras/CameraMath.h"
#include "platform/core/Math.h"

namespace hc {

void FollowCamera::Describe(TypeBuilder<FollowCamera>& t) {
  t.Field("target", &FollowCamera::target).Field("damping", &FollowCamera::damping).Field("offset", &FollowCamera::offset);
}

void FollowCamera::OnStart() {
  // Replaces an offset set beforehand; with no target, that value stays.
  if (SceneObject* t = target.Get()) offset = t->Position() - Owner().Position();
}

void FollowCamera::OnLateFrame() {
  SceneObject* t = target.Get();
  if (!t) return;
  SceneObject& self = Owner();
  // The fraction is per frame on purpose: 1 (the default) snaps to the heading.
  float angle = LerpAngle(Yaw(self.Rotation()), Yaw(t->Rotation()), damping);
  // Heading alone turns the offset, so a target that tips over does not tilt it.
  Quat rotation = EulerDegrees(Vec3(0, angle, 0));
  self.SetPosition(t->Position() - rotation * offset);
  self.LookAt(t->Position());
  Vec3 drawnTarget = t->DrawnPosition();
  Vec3 drawn = drawnTarget - rotation * offset;
  self.SetDrawnPose(drawn, LookRotation(drawnTarget - drawn, self.Rotation()));
}

}  // namespace hc
