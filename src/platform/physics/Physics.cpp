/*
 * Forwards static queries and gravity calls to the physics system that is current at the time of
 * the call. Ball and box queries are first put into a ShapeDesc, then handed to Sweep for a moving
 * shape or Overlap for a resting one. Nothing is kept here between calls.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/backend/PhysicsWorld.h"

namespace hc {

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      bool hitTriggers) {
  auto* system = PhysicsSystem::Current();
  // Without a system the call stops at the null check and leaves hit as it was.
  return system && system->Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  // The hit is thrown away; trigger volumes stay excluded through the default of the full
  // overload.
  return Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                         uint32_t layerMask, bool hitTriggers) {
  auto* system = PhysicsSystem::Current();
  if (!system) return false;
  ShapeDesc ball;
  ball.kind = ShapeDesc::Kind::Sphere;
  ball.radius = radius;
  // No rotation is given, since turning a ball changes nothing.
  return system->Sweep(ball, {origin}, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool Physics::CheckSphere(Vec3 center, float radius, RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
  auto* system = PhysicsSystem::Current();
  if (!system) return false;
  ShapeDesc ball;
  ball.kind = ShapeDesc::Kind::Sphere;
  ball.radius = radius;
  return system->Overlap(ball, {center}, hit, layerMask, hitTriggers);
}

bool Physics::CheckSphere(Vec3 center, float radius, uint32_t layerMask) {
  RaycastHit hit;
  return CheckSphere(center, radius, hit, layerMask);
}

bool Physics::BoxCast(Vec3 center, Vec3 halfExtents, Quat orientation, Vec3 direction, float maxDistance,
                      RaycastHit& hit, uint32_t layerMask, bool hitTriggers) {
  auto* system = PhysicsSystem::Current();
  if (!system) return false;
  ShapeDesc box;
  box.kind = ShapeDesc::Kind::Box;
  box.halfExtents = halfExtents;
  return system->Sweep(box, {center, orientation}, direction, maxDistance, hit, layerMask, hitTriggers);
}

Vec3 Physics::Gravity() {
  auto* system = PhysicsSystem::Current();
  // Code that computes with gravity gets the usual value even before a system exists.
  return system ? system->Gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(Vec3 g) {
  // Without a system the new value is dropped, not kept for a later one.
  if (auto* system = PhysicsSystem::Current()) system->SetGravity(g);
}

}  // namespace hc
