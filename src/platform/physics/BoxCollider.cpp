/*
 * Describes a box by its scaled half extents and adds its size to the change fingerprint.
 */
#include "platform/physics/BoxCollider.h"

namespace hc {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) { b.Field("size", &BoxCollider::size); }

std::string BoxCollider::BuildShape(Vec3 scale, ShapeDesc& out) const {
  out = ShapeDesc{};
  out.kind = ShapeDesc::Kind::Box;
  out.halfExtents = size * scale * 0.5f;
  // Written as a negation so that a NaN size is refused too.
  if (!(size.x > 0 && size.y > 0 && size.z > 0)) return "size must be above 0 on every axis";
  return CheckShape(out);
}

uint64_t BoxCollider::ShapeKey() const { return Mix(Collider::ShapeKey(), size); }

}  // namespace hc
