#pragma once
// What a collider hands the physics world: a shape in plain math types, and
// the pose it stands at. Kept apart from the world's own header so that game
// code reaching colliders never sees the backend behind them.
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace hc {

struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 halfExtents{0.5f};  // Box, metres
  float radius = 0.5f;     // Sphere and Capsule, metres
  float height = 2;        // Capsule: total length including both caps, metres
  int axis = 1;            // Capsule: 0 = x, 1 = y, 2 = z
  std::vector<Vec3> vertices;  // Mesh: in the shape's frame, already scaled
  std::vector<int> indices;    // Mesh: three per triangle
};

// Empty when the shape can be built, otherwise why not ("a sphere needs a
// radius above 0").
std::string CheckShape(const ShapeDesc& shape);

struct ChildShape {
  ShapeDesc shape;
  Pose local;  // relative to the body's own frame
};

}  // namespace hc
