#pragma once
// Math types shared by engine and game: glm vectors and quaternions, and an
// RGBA colour with components from 0 to 1.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last),
// the usual order for a y-up world.
Quat EulerDegrees(Vec3 degrees);
// The inverse of EulerDegrees, each angle in [0, 360).
Vec3 ToEulerDegrees(Quat q);

}  // namespace hc
