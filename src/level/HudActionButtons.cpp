/*
 * Turns each HUD button press into a text command for the input system, so the cat's own input
 * handling does the work and this class keeps no state.
 */
#include "level/HudActionButtons.h"

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {

void Send(const char* line) {
  InputSystem* input = InputSystem::Current();
  if (!input) return;  // no input in this run: nothing to steer
  // Command answers with an error text; an empty one means it was accepted.
  const std::string error = input->Command(line);
  if (!error.empty()) Log::Error("HudActionButtons: " + error);
}

}  // namespace

void HudActionButtons::AttackButton() { Send("button Attack tap"); }

void HudActionButtons::MeowButton() { Send("key F tap"); }

void HudActionButtons::Describe(TypeBuilder<HudActionButtons>& b) {
  b.Operation("AttackButton", &HudActionButtons::AttackButton).Operation("MeowButton", &HudActionButtons::MeowButton);
}

}  // namespace hc
