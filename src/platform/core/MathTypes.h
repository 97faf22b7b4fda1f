#pragma once
// The math types shared by engine and game, without the functions: glm
// vectors, quaternions and a 4x4 matrix, and an RGBA colour with components
// from 0 to 1. A header that only holds or passes these includes this one;
// code that computes with them includes platform/core/Math.h, so a new math
// helper there does not rebuild everything that merely has a position.
#include <glm/ext/matrix_float4x4.hpp>
#include <glm/ext/quaternion_float.hpp>
#include <glm/ext/vector_float2.hpp>
#include <glm/ext/vector_float3.hpp>
#include <glm/ext/vector_float4.hpp>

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

}  // namespace hc
