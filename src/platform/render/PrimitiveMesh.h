#pragma once
// The built-in shapes furniture, cats and mice are made of. Every shape fits the
// unit cube centered on the origin (scale the object to size), except the
// capsule, which is 1 wide and 2 tall so an unscaled one already reads as a
// capsule. The plane lies in XZ facing +Y.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace hc {

enum class PrimitiveShape : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, RoundedBox };
inline constexpr int kPrimitiveShapeCount = 7;

// "Box", "Sphere", ...; false for an unknown name.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out);
std::string_view PrimitiveShapeName(PrimitiveShape shape);

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  float boundingRadius = 0;       // metres from the origin, unscaled
};

MeshData BuildPrimitive(PrimitiveShape shape);

}  // namespace hc
