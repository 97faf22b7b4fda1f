#pragma once
// A rigid body: the object it sits on (and the colliders on that object and on
// its children without their own body) moves under gravity, forces and
// contacts. Fields are the body's settings as scene data sets them; the
// physics system reads them before every step, so changing one from game code
// takes effect at the next step. `velocity` and `angularVelocity` are written
// back after every step and applied when game code changes them.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

// How AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step
  Acceleration,    // metres per second squared, over the next step, mass ignored
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres per second, at once, mass ignored
};

class PhysicsBody : public Component {
  HC_COMPONENT(PhysicsBody)
 public:
  float mass = 1;             // kilograms, above 0
  float drag = 0;             // per second; 0 keeps speed, higher slows sooner
  float angularDrag = 0.05f;  // per second, for spinning
  // Grip against what it touches, 0 (ice) and up; a contact's grip is the
  // product of both sides', so a body at 0 slides along everything.
  float friction = 0.6f;
  bool useGravity = true;
  bool isKinematic = false;   // moved only by its transform, pushes others
  bool freezeRotationX = false;  // no turning about the world x axis
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  Vec3 velocity{0};           // metres per second, world frame
  Vec3 angularVelocity{0};    // radians per second, world frame

  static void Describe(TypeBuilder<PhysicsBody>& b);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  // A force at a world point: pushes and turns about the center of mass.
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);  // newton-metres, world frame
  void FreezeRotation(bool x, bool y, bool z);
  void FreezeRotation(bool all) { FreezeRotation(all, all, all); }
  bool RotationFrozen() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }
  // World position of the center of mass (the object's position until the
  // first step has placed the body).
  Vec3 WorldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  // Forces and impulses gathered since the last step, world frame. The
  // position-bound ones are kept as their moment about the world origin so
  // the torque about the center of mass can be formed at the step.
  struct Pending {
    Vec3 force{0}, torque{0}, forceAtPoints{0}, momentOfForces{0};
    Vec3 impulse{0}, angularImpulse{0}, impulseAtPoints{0}, momentOfImpulses{0};
    bool any = false;
  };
  Pending& PendingPush() { return pending_; }

 private:
  float EffectiveMass() const { return mass > 0 ? mass : 1; }
  Pending pending_;
};

}  // namespace hc
