#pragma once
// Small angle helpers the camera behaviours share.
#include <cmath>

#include "platform/core/Math.h"

namespace hc {

// Degrees from `a` towards `b` along the shorter arc by fraction `t` (clamped to 0..1).
inline float LerpAngle(float a, float b, float t) {
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * glm::clamp(t, 0.0f, 1.0f);
}

// Heading of an object's rotation about the vertical axis, degrees in [0, 360).
inline float Yaw(Quat rotation) { return ToEulerDegrees(rotation).y; }

// The turn that points +Z along `forward` with world up, as
// SceneObject::LookAt makes it; `otherwise` when there is no direction.
inline Quat LookRotation(Vec3 forward, Quat otherwise) {
  if (glm::length(forward) < 1e-6f) return otherwise;
  Vec3 f = glm::normalize(forward);
  Vec3 up = std::abs(f.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  return glm::quatLookAtLH(f, up);
}

// Targets are drawn between physics steps; a camera that follows one is
// drawn from where the target is drawn, by the same rule that places it, or
// the view would step at 50 Hz around a smoothly drawn target.

}  // namespace hc
