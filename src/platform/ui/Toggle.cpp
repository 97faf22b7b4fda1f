/*
 * Changes the switch's state and reports real changes to bindings, then listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/RunBindings.h"

namespace hc {

void Toggle::Describe(TypeBuilder<Toggle>& b) {
  b.Field("interactable", &Toggle::interactable)
      .Field("isOn", &Toggle::isOn_)
      .Field("checkmark", &Toggle::checkmark)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Operation("SetIsOn", &Toggle::SetIsOn)
      .Operation("Flip", &Toggle::Flip);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // Stored before anyone is notified, so handlers reading IsOn see the new state.
  isOn_ = on;
  Value v(on);
  RunBindings(onValueChanged, Owner(), "Toggle", &v);
  handlers_.Raise(on);
}

}  // namespace hc
