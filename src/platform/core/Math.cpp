/*
 * Converts between Euler angles and quaternions, and builds a turn from a direction; both Euler
 * functions assume the product Y * X * Z, so they must change together.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace hc {

Quat EulerDegrees(Vec3 d) {
  Vec3 r = glm::radians(d);
  Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 ToEulerDegrees(Quat q) {
  // Decompose R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With cos x near 0 only a mix of y and z can be recovered, so z becomes 0 and y takes the
    // whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    deg[i] = std::fmod(deg[i], 360.0f);
    // Turns -30 into 330; a tiny negative such as -1e-6 rounds to 360 itself, which the next line
    // makes 0.
    if (deg[i] < 0) deg[i] += 360.0f;
    if (deg[i] >= 359.9999f) deg[i] = 0;
  }
  return deg;
}

Quat LookRotation(Vec3 forward, Quat otherwise) {
  const float length = glm::length(forward);
  if (!std::isfinite(length) || length < 1e-6f) return otherwise;
  const Vec3 f = glm::normalize(forward);
  const Vec3 up = std::abs(f.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  return glm::quatLookAtLH(f, up);
}

}  // namespace hc
