/*
 * Gathers pushes in pending_ instead of applying them; the physics system hands the sums to the
 * simulation at its next step and then clears them. The mode picks the sum: Force and Acceleration
 * go to those applied over the step, Impulse and VelocityChange to those applied at once. Enabling
 * and disabling enlist and withdraw the body and switch step interpolation for its object. Without
 * a running system, pushes still add up, while the state queries return a default.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsSystem.h"

namespace hc {

void PhysicsBody::Describe(TypeBuilder<PhysicsBody>& b) {
  b.Field("mass", &PhysicsBody::mass)
      .Field("drag", &PhysicsBody::drag)
      .Field("angularDrag", &PhysicsBody::angularDrag)
      .Field("friction", &PhysicsBody::friction)
      .Field("useGravity", &PhysicsBody::useGravity)
      .Field("isKinematic", &PhysicsBody::isKinematic)
      .Field("freezeRotationX", &PhysicsBody::freezeRotationX)
      .Field("freezeRotationY", &PhysicsBody::freezeRotationY)
      .Field("freezeRotationZ", &PhysicsBody::freezeRotationZ)
      .Field("velocity", &PhysicsBody::velocity)
      .Field("angularVelocity", &PhysicsBody::angularVelocity)
      .Operation("WakeUp", &PhysicsBody::WakeUp);
}

void PhysicsBody::AddForce(Vec3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pending_.force += force; break;
    // The simulation divides by mass, so multiplying here cancels it: at mass 2, an acceleration
    // of 3 is stored as a force of 6. The mass is read now, so changing it before the step alters
    // the result.
    case ForceMode::Acceleration: pending_.force += force * EffectiveMass(); break;
    case ForceMode::Impulse: pending_.impulse += force; break;
    case ForceMode::VelocityChange: pending_.impulse += force * EffectiveMass(); break;
  }
  // The step skips every sum while this flag is false.
  pending_.any = true;
}

void PhysicsBody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
  AddForce(Owner().TransformDirection(localForce), mode);
}

void PhysicsBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) force *= EffectiveMass();
  if (instant) {
    pending_.impulseAtPoints += force;
    // The step subtracts the cross product of the centre of mass and the force. An impulse of 2
    // along y at x = 3 stores a moment of 6 about z; with the centre at x = 1, 2 comes off and
    // leaves 4, a lever of 2 times 2.
    pending_.momentOfImpulses += glm::cross(worldPoint, force);
  } else {
    pending_.forceAtPoints += force;
    pending_.momentOfForces += glm::cross(worldPoint, force);
  }
  pending_.any = true;
}

void PhysicsBody::AddTorque(Vec3 torque, ForceMode mode) {
  // Acceleration-style torques are taken per unit mass, like forces.
  switch (mode) {
    case ForceMode::Force: pending_.torque += torque; break;
    case ForceMode::Acceleration: pending_.torque += torque * EffectiveMass(); break;
    case ForceMode::Impulse: pending_.angularImpulse += torque; break;
    case ForceMode::VelocityChange: pending_.angularImpulse += torque * EffectiveMass(); break;
  }
  pending_.any = true;
}

void PhysicsBody::FreezeRotation(bool x, bool y, bool z) {
  freezeRotationX = x;
  freezeRotationY = y;
  freezeRotationZ = z;
}

Vec3 PhysicsBody::WorldCenterOfMass() const {
  auto* system = PhysicsSystem::Current();
  return system ? system->WorldCenterOfMass(*this) : Owner().Position();
}

bool PhysicsBody::IsSleeping() const {
  auto* system = PhysicsSystem::Current();
  // Also false for a body that no step has built yet.
  return system && system->IsSleeping(*this);
}

void PhysicsBody::WakeUp() {
  if (auto* system = PhysicsSystem::Current()) system->WakeUp(*this);
}

// A body's object moves once a physics step; it is drawn between steps.
void PhysicsBody::OnEnable() {
  if (auto* system = PhysicsSystem::Current()) system->Enlist(*this);
  if (Engine* engine = Engine::CurrentOrNull()) engine->InterpolateSteps(Owner(), true);
}

void PhysicsBody::OnDisable() {
  // Withdrawing ends the body's touching pairs, so contact-end and trigger-exit handlers can run
  // inside this call.
  if (auto* system = PhysicsSystem::Current()) system->Withdraw(*this);
  if (Engine* engine = Engine::CurrentOrNull()) engine->InterpolateSteps(Owner(), false);
}

}  // namespace hc
