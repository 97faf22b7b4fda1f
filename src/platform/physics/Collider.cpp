/*
 * Enlists the collider with the running physics system while it is enabled, and hashes the base
 * fields so that a changed key makes the system build the shape again.
 */
#include "platform/physics/Collider.h"

#include <cstring>

#include "platform/physics/PhysicsSystem.h"

namespace hc {

void Collider::Describe(TypeBuilder<Collider>& b) {
  b.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
}

uint64_t Collider::Mix(uint64_t h, float v) {
  uint32_t bits;
  // Hashes the bit pattern, so 0 and -0 give different keys.
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

uint64_t Collider::ShapeKey() const {
  return Mix(Mix(1469598103934665603ull, center), isTrigger ? 1.0f : 0.0f);
}

PhysicsBody* Collider::AttachedBody() const {
  auto* system = PhysicsSystem::Current();
  return system ? system->BodyOf(*this) : nullptr;
}

void Collider::OnEnable() {
  if (auto* system = PhysicsSystem::Current()) system->Enlist(*this);
}

void Collider::OnDisable() {
  if (auto* system = PhysicsSystem::Current()) system->Withdraw(*this);
}

}  // namespace hc
