#pragma once
// The on-screen attack and meow buttons. The cat reads attack from pointer
// button 0 and meow from the F key, so a press here hands the cat exactly
// that input for one frame, as the keyboard and mouse would.
//
// The injected pointer press lands where the pointer is, which is on this
// button, so it clicks the button again; presses within the next few frames
// are taken as that echo and ignored.
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class HudActionButtons : public Behaviour {
  HC_COMPONENT(HudActionButtons)
 public:
  void AttackButton();
  void MeowButton();

  static void Describe(TypeBuilder<HudActionButtons>& b);

 private:
  std::int64_t echoUntil_ = -1;  // frame number up to which an attack press is our own echo
};

}  // namespace hc
