/*
 * Turns the radius field into a sphere shape, scaled by the object's largest axis.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

namespace hc {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) { b.Field("radius", &SphereCollider::radius); }

std::string SphereCollider::BuildShape(Vec3 scale, ShapeDesc& out) const {
  out = ShapeDesc{};
  out.kind = ShapeDesc::Kind::Sphere;
  out.radius = radius * std::max({scale.x, scale.y, scale.z});
  // The unscaled field is tested, and NaN fails too; CheckShape then judges the scaled radius.
  if (!(radius > 0)) return "radius must be above 0";
  return CheckShape(out);
}

uint64_t SphereCollider::ShapeKey() const { return Mix(Collider::ShapeKey(), radius); }

}  // namespace hc
