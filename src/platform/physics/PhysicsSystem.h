#pragma once
// The physics subsystem: mirrors enabled bodies and colliders into the
// rigid-body world, steps it once per fixed physics step, keeps transforms in
// step both ways, and delivers contact and trigger events.
//
// Per step:
//   1. game-side changes go in: new or changed colliders and bodies, objects
//      moved by game code (noticed by their transform stamp) are teleported,
//      changed velocities and settings, gathered forces;
//   2. the world steps once by the fixed step;
//   3. moved bodies write their object's world position and rotation, and
//      their velocities back;
//   4. events: ends, then begins, then stays, each list ordered by the
//      parties' first appearance in this system; every event goes to the
//      enabled components of the lower party first, then of the other.
//
// Who is a party: a body's object for its solid colliders, the collider's own
// object for static colliders and for every trigger. A begin comes on the
// first step two parties touch, a stay on every later step they still do, an
// end on the first step they no longer do — or at once when a collider's
// object is disabled or removed.
#include <memory>

#include "platform/core/MathTypes.h"
#include "platform/core/System.h"
#include "platform/physics/Physics.h"

namespace hc {

class Collider;
class PhysicsBody;
class PhysicsWorld;
struct ShapeDesc;
struct Pose;

class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The running engine's physics system, or nullptr.
  static PhysicsSystem* Current();

  void OnPhysicsStep(float dt) override;

  Vec3 Gravity() const;
  void SetGravity(Vec3 g);
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
               bool hitTriggers) const;
  bool Sweep(const ShapeDesc& shape, const Pose& from, Vec3 direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask, bool hitTriggers) const;
  // Some collider the shape at `pose` overlaps; `hit` names it (no point).
  bool Overlap(const ShapeDesc& shape, const Pose& pose, RaycastHit& hit, uint32_t layerMask,
               bool hitTriggers) const;

  // Moves on whenever a ray, sweep or overlap could answer differently from
  // before (something came, went, was placed or moved); while it stands, a
  // query asked again gets the same answer, so a caller may keep it.
  uint64_t QueryVersion() const;

  // A hash of every body's pose and velocity, for determinism checks.
  uint64_t StateHash() const;
  size_t BodyCount() const;
  size_t ColliderCount() const;
  // The underlying world (tests and tools).
  PhysicsWorld& World();

  // --- called by the components' enable and disable hooks -----------------
  void Enlist(Collider& c);
  void Withdraw(Collider& c);
  void Enlist(PhysicsBody& b);
  void Withdraw(PhysicsBody& b);
  PhysicsBody* BodyOf(const Collider& c) const;
  bool IsSleeping(const PhysicsBody& b) const;
  void WakeUp(PhysicsBody& b);
  Vec3 WorldCenterOfMass(const PhysicsBody& b) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace hc
