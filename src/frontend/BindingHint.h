#pragma once
// A label that names the player's current keys: its `pattern` is shown with
// each "{Action}" (Forward, Back, Left, Right, Jump, Run, Meow, Pause,
// Attack) replaced by
// the key bound to it, so the hints follow a rebinding. Written when the
// label comes up, and again whenever the bindings change while it shows.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputState.h"
#include "platform/ui/UiText.h"

namespace hc {

class BindingHint : public Behaviour {
  HC_COMPONENT(BindingHint)
 public:
  std::string pattern;  // "{Jump} jumps"
  // Shown only in play while the on-screen controls are not (a player on
  // keys and mouse): the HUD's line of keys stands in for the buttons'
  // pictures, and goes with them under the pause and outcome panels.
  bool withoutTouchControls = false;
  // `pattern` with every known "{Action}" replaced by its key's name;
  // unknown names stay as written.
  static std::string Fill(const std::string& pattern, const KeyBindings& keys);
  // A key's name as a player reads it: "Left Shift", "Left click".
  static std::string Shown(Key key);

  void OnEnable() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<BindingHint>& b);

 private:
  void Write();
  KeyBindings shown_{};
};

}  // namespace hc
