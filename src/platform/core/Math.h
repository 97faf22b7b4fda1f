#pragma once
// Math shared by engine and game: the types of MathTypes.h with glm's
// functions (geometry, trigonometry, quaternions) and Euler-angle conversions.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/MathTypes.h"

namespace hc {

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last),
// the usual order for a y-up world.
Quat EulerDegrees(Vec3 degrees);
// The inverse of EulerDegrees, each angle in [0, 360).
Vec3 ToEulerDegrees(Quat q);

// The turn that points +Z along `forward`, upright towards world up, as
// SceneObject::LookAt makes it. Two directions have no such turn: none at all
// (shorter than 1e-6, or not finite) gives `otherwise`, so a caller keeps the
// facing it had; straight up or down (within 0.9999 of it) leans the turn's
// up towards +Z instead, so looking down from above keeps north at the top.
Quat LookRotation(Vec3 forward, Quat otherwise = Quat(1, 0, 0, 0));

}  // namespace hc
