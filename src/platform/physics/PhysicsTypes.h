#pragma once
namespace hc {

class TypeRegistry;

// Registers PhysicsBody and the colliders with their fields.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace hc
