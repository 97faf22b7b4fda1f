#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace hc {

// A triangle mesh for scenery: floors, walls, furniture that never moves by
// itself. With no vertices given it is a box of `size`, or a flat quad (both
// faces solid) when size.y is 0 — enough for a floor. Triangle meshes collide
// only when static or kinematic; on a moving body they are reported and left
// out.
class MeshCollider : public Collider {
  HC_COMPONENT(MeshCollider)
 public:
  Vec3 size{1, 0, 1};          // metres, used when `vertices` is empty
  std::vector<Vec3> vertices;  // metres, about the center, before scale
  std::vector<int> indices;    // three per triangle

  static void Describe(TypeBuilder<MeshCollider>& b);
  std::string BuildShape(Vec3 scale, ShapeDesc& out) const override;
  uint64_t ShapeKey() const override;
};

}  // namespace hc
