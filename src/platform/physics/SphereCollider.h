#pragma once
#include "platform/physics/Collider.h"

namespace hc {

// A ball; a stretched object scales it by its largest axis.
class SphereCollider : public Collider {
  HC_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;  // metres

  static void Describe(TypeBuilder<SphereCollider>& b);
  std::string BuildShape(Vec3 scale, ShapeDesc& out) const override;
  uint64_t ShapeKey() const override;
};

}  // namespace hc
