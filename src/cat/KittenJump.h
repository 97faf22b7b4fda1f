#pragma once
// A minimal kitten mover: slides its object with W, A, S, D (a direct
// displacement along its own axes, not a force) and hops on "Jump" when a
// solid contact has landed it since the last hop.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace hc {

class KittenJump : public Behaviour {
  HC_COMPONENT(KittenJump)
 public:
  float walkspeed = 0;     // metres per second
  float jumpheight = 100;  // newtons of upward force for the one step of a hop
  bool grounded = false;   // may hop; set by any solid contact
  Ref<PhysicsBody> rb;     // the object's own, found at the start step

  static void Describe(TypeBuilder<KittenJump>& t);
  void Hop();

  void OnStart() override;
  void OnFrame() override;
  void OnContactBegin(const Contact& contact) override;
};

}  // namespace hc
