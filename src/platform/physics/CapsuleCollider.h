#pragma once
#include "platform/physics/Collider.h"

namespace hc {

// A capsule along one local axis: the usual body of a walking character.
class CapsuleCollider : public Collider {
  HC_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;  // metres
  float height = 2;     // metres, end to end including both caps
  int direction = 1;    // 0 = x, 1 = y, 2 = z

  static void Describe(TypeBuilder<CapsuleCollider>& b);
  std::string BuildShape(Vec3 scale, ShapeDesc& out) const override;
  uint64_t ShapeKey() const override;
};

}  // namespace hc
