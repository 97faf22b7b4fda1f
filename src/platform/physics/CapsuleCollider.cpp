/*
 * Builds a capsule along a chosen axis, refusing bad fields with a message, and mixes those fields
 * into the shape key.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace hc {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
  b.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

std::string CapsuleCollider::BuildShape(Vec3 scale, ShapeDesc& out) const {
  out = ShapeDesc{};
  out.kind = ShapeDesc::Kind::Capsule;
  if (direction < 0 || direction > 2) return "direction must be 0 (x), 1 (y) or 2 (z)";
  if (!(radius > 0)) return "radius must be above 0";
  if (!(height >= 0)) return "height must be 0 or more";
  // a runs along the capsule, b and c across it: direction 1 gives a = 1, b = 2, c = 0.
  int a = direction, b = (direction + 1) % 3, c = (direction + 2) % 3;
  out.axis = direction;
  // A capsule has one radius, so the larger cross scale wins.
  out.radius = radius * std::max(scale[b], scale[c]);
  // A capsule shorter than its two caps is a ball.
  out.height = std::max(height * scale[a], 2 * out.radius);
  return CheckShape(out);
}

uint64_t CapsuleCollider::ShapeKey() const {
  return Mix(Mix(Mix(Collider::ShapeKey(), radius), height), static_cast<float>(direction));
}

}  // namespace hc
