#pragma once
// The rigid-body world behind PhysicsSystem: a thin layer over the physics
// library that speaks only hc math types, so nothing outside PhysicsWorld.cpp
// sees the library's headers. It knows nothing of scene objects; callers tag
// every entry with a 64-bit user value and get it back in contacts and hits.
//
// Entries:
//   static proxies  - one shape at a fixed pose (floors, walls, static triggers)
//   body triggers   - a trigger shape that follows a body, posed by the caller
//   bodies          - a rigid body made of one or more solid child shapes
//
// Which pairs are tested: solids touch when at least one side is a dynamic
// body; a trigger overlaps anything when at least one side belongs to a body.
// Static-against-static and kinematic-against-static pairs never meet, which
// keeps resting scenery free.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/physics/Shape.h"

namespace hc {

using PhysicsId = uint32_t;  // 0 is empty

struct BodyParams {
  float mass = 1;            // kilograms
  bool kinematic = false;    // moved by poses only, pushes dynamic bodies
  bool useGravity = true;
  float linearDamping = 0;   // fraction of velocity lost per second, 0 to 1
  float angularDamping = 0.05f;
  Vec3 angularFactor{1};     // 0 on an axis freezes rotation about that world axis
  float friction = 0.6f;     // multiplied with the other side's at a contact
};

struct WorldContactPoint {
  Vec3 pointOnA{0}, pointOnB{0};
  Vec3 normalOnB{0};  // world direction from B towards A
  float distance = 0; // metres, negative when penetrating
  int childA = -1, childB = -1;  // child shape index on a body, -1 otherwise
};

struct WorldContact {
  uint64_t userA = 0, userB = 0;
  std::vector<WorldContactPoint> points;
};

struct WorldHit {
  uint64_t user = 0;
  int child = -1;  // child shape index when the hit entry is a body
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;  // metres along the ray or sweep
};

// Decides per candidate entry whether a query may hit it.
using HitFilter = std::function<bool(uint64_t user, int child)>;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Init();
  void Shutdown();
  bool IsRunning() const;

  void SetGravity(Vec3 g);  // metres per second squared
  Vec3 Gravity() const;

  // Returns 0 when the shape is unusable (the caller reports why).
  PhysicsId AddStatic(const ShapeDesc& shape, const Pose& pose, bool trigger, uint64_t user);
  PhysicsId AddBodyTrigger(const ShapeDesc& shape, const Pose& pose, uint64_t user);
  void SetProxyPose(PhysicsId id, const Pose& pose);
  void RemoveProxy(PhysicsId id);

  // `pose` places the body's frame, which is also its center of mass. A body
  // without children moves but touches nothing.
  PhysicsId AddBody(const std::vector<ChildShape>& children, const BodyParams& params, const Pose& pose,
                    uint64_t user);
  void RemoveBody(PhysicsId id);
  void SetBodyParams(PhysicsId id, const BodyParams& params);
  // Teleports (dynamic) or moves over the next step (kinematic), and wakes.
  void SetBodyPose(PhysicsId id, const Pose& pose);
  Pose BodyPose(PhysicsId id) const;
  void SetBodyVelocity(PhysicsId id, Vec3 linear, Vec3 angular);  // m/s, rad/s
  Vec3 BodyLinearVelocity(PhysicsId id) const;
  Vec3 BodyAngularVelocity(PhysicsId id) const;
  // For the next step only: newtons and newton-metres, world frame.
  void ApplyForce(PhysicsId id, Vec3 force, Vec3 torque);
  // Instant: newton-seconds, world frame.
  void ApplyImpulse(PhysicsId id, Vec3 impulse, Vec3 angularImpulse);
  bool IsSleeping(PhysicsId id) const;
  void WakeUp(PhysicsId id);

  // One fixed step of `dt` seconds.
  void Step(float dt);
  // Every touching pair after the last step, points within `maxDistance`.
  // Pairs without such points are left out.
  void ForEachContact(float maxDistance, const std::function<void(const WorldContact&)>& fn) const;

  // Closest hit along the ray, or false. The filter is asked before each hit.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, const HitFilter& filter, WorldHit& hit) const;
  // Closest hit of the shape (Sphere or Box only) moved from `from` along the
  // direction, or false.
  bool Sweep(const ShapeDesc& shape, const Pose& from, Vec3 direction, float maxDistance, const HitFilter& filter,
             WorldHit& hit) const;
  // Some entry the shape (Sphere or Box only) at `pose` overlaps, or false;
  // `hit` names it (point, normal and distance are left at zero).
  bool Overlap(const ShapeDesc& shape, const Pose& pose, const HitFilter& filter, WorldHit& hit) const;

  size_t BodyCount() const;
  size_t ProxyCount() const;

  // Moves on whenever a query could answer differently: an entry came or
  // went, was placed or changed, or a step moved an awake body. While it
  // stands, every ray, sweep and overlap gives the answer it gave before.
  uint64_t Version() const { return version_; }

 private:
  struct State;
  void RenewWhenEmpty();
  std::unique_ptr<State> state_;
  uint64_t version_ = 1;
};

}  // namespace hc
