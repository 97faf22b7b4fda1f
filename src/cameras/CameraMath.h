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

// Targets are drawn between physics steps; a camera that follows one is
// drawn from where the target is drawn, by the same rule that places it, or
// the view would step at 50 Hz around a smoothly drawn target.

}  // namespace hc
