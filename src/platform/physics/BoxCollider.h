#pragma once
#include "platform/physics/Collider.h"

namespace hc {

// A box of `size` about the collider's center.
class BoxCollider : public Collider {
  HC_COMPONENT(BoxCollider)
 public:
  Vec3 size{1};  // metres, full edge lengths before the object's scale

  static void Describe(TypeBuilder<BoxCollider>& b);
  std::string BuildShape(Vec3 scale, ShapeDesc& out) const override;
  uint64_t ShapeKey() const override;
};

}  // namespace hc
