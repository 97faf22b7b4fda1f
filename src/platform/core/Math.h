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

}  // namespace hc
