#pragma once
// The keys page of the settings dialog: one row per action (forward, back,
// left, right, jump, run, meow, pause, attack) naming its key or mouse
// button. Pressing a row waits for the next key or button, which becomes the
// action's unless another action has it or the game keeps it (Escape but for
// pause, the left button but for attack, Enter, the arrows, F11): then the
// message says why and the old key stays. Escape while waiting keeps the old
// key (on pause's row it is the key); otherwise Escape (and the gamepad's
// east button, through the focus scope) closes the page. Reset puts every
// key back. Each change is stored and applied at once.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiText.h"

namespace hc {

class KeyBindingsDialog : public Behaviour {
  HC_COMPONENT(KeyBindingsDialog)
 public:
  std::vector<Ref<UiText>> keyLabels;  // one per action, in the order above
  Ref<UiText> message;                 // what happened to the last key pressed

  // `action`: 0 forward ... 6 meow, 7 pause, 8 attack. Waits for the next key for that row.
  void Rebind(int action);
  void ResetKeys();
  void Close();  // hides the page
  // Shows the stored keys (run when the page comes up).
  void Refresh();
  // The row waiting for a key, or -1.
  int Waiting() const { return waiting_; }

  void OnEnable() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<KeyBindingsDialog>& b);

 private:
  int waiting_ = -1;
  std::int64_t waitingSince_ = -1;  // the press that started waiting is no key to bind
};

}  // namespace hc
