#pragma once
// Static access to the running physics for game code: ray casts, sweeps and
// gravity. Every query answers "no hit" when no physics system runs.
//
// Queries see solid colliders on the layers of `layerMask` (bit n = layer n);
// trigger volumes only when asked. A ray that starts inside a solid passes
// through it, so a character can cast from within its own collider.
#include <cstdint>
#include <limits>

#include "platform/core/MathTypes.h"

namespace hc {

class Collider;
class PhysicsBody;
class SceneObject;

// Layer 2 is left out of queries by default: put a thing there to make rays
// pass it by.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
  Vec3 point{0};        // world position, metres
  Vec3 normal{0};       // surface normal at the point, world, unit length
  float distance = 0;   // metres from the origin along the direction
  SceneObject* object = nullptr;   // the hit collider's object; valid this frame
  Collider* collider = nullptr;    // valid this frame
  PhysicsBody* body = nullptr;     // the body it moves with, or nullptr
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Closest hit along the ray within `maxDistance` metres.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = 1000,
                      uint32_t layerMask = kDefaultRaycastLayers);
  // Closest hit of a ball of `radius` moved from `origin` along `direction`.
  static bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                         uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
  // Closest hit of a box of `halfExtents`, turned by `orientation`, moved along `direction`.
  static bool BoxCast(Vec3 center, Vec3 halfExtents, Quat orientation, Vec3 direction, float maxDistance,
                      RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
  // Whether a ball of `radius` at `center` overlaps a collider; `hit` names
  // which one (its point, normal and distance stay zero).
  static bool CheckSphere(Vec3 center, float radius, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers,
                          bool hitTriggers = false);
  static bool CheckSphere(Vec3 center, float radius, uint32_t layerMask = kDefaultRaycastLayers);
  // World gravity, metres per second squared (0, -9.81, 0) unless changed.
  static Vec3 Gravity();
  static void SetGravity(Vec3 g);
};

}  // namespace hc
