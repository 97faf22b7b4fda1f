#pragma once
// The shape an object occupies for physics. A collider belongs to the nearest
// enabled PhysicsBody on its object or an ancestor and moves with it; without
// one it is static scenery that follows its object when game code moves it.
// A trigger collider is a volume: it reports who enters, stays and leaves and
// pushes nothing.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Shape.h"

namespace hc {

class PhysicsBody;

class Collider : public Component {
  HC_COMPONENT(Collider)
 public:
  Vec3 center{0};  // metres, in the object's local frame
  bool isTrigger = false;

  static void Describe(TypeBuilder<Collider>& b);

  // The shape about `center` in the object's rotated frame, sizes multiplied
  // by the object's world scale `scale` (absolute). Returns why not on bad
  // sizes, else an empty string.
  virtual std::string BuildShape(Vec3 scale, ShapeDesc& out) const = 0;
  // A cheap fingerprint of the shape's fields.
  virtual uint64_t ShapeKey() const;
  // The body this collider moves with, or nullptr (static).
  PhysicsBody* AttachedBody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  static uint64_t Mix(uint64_t h, float v);
  static uint64_t Mix(uint64_t h, Vec3 v) { return Mix(Mix(Mix(h, v.x), v.y), v.z); }
};

}  // namespace hc
