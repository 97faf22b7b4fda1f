/*
 * Adds the body component, the collider base and the four concrete collider shapes to the given
 * registry, each shape naming Collider as the base it derives from.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace hc {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Add<PhysicsBody>();
  registry.Add<Collider>();
  registry.Add<BoxCollider, Collider>();
  registry.Add<SphereCollider, Collider>();
  registry.Add<CapsuleCollider, Collider>();
  registry.Add<MeshCollider, Collider>();
}

}  // namespace hc
