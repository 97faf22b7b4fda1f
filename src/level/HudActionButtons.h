#pragma once
// The on-screen attack and meow buttons. The cat reads attack as a click
// (or the scripted "Attack" button) and meow from the F key, so a press here
// hands the cat exactly that input for one frame, as the keyboard and mouse
// would. A click on the button itself is a press on the UI, which the cat
// does not take for an attack, so each press attacks once.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class HudActionButtons : public Behaviour {
  HC_COMPONENT(HudActionButtons)
 public:
  void AttackButton();
  void MeowButton();

  static void Describe(TypeBuilder<HudActionButtons>& b);
};

}  // namespace hc
