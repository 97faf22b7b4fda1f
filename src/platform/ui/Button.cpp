/*
 * Registers the button's fields and its Click operation by name, so scene data can fill in the
 * former and bind the latter.
 */
#include "platform/ui/Button.h"

#include "platform/ui/RunBindings.h"
#include "platform/ui/UiGraphic.h"

namespace hc {

void Button::Describe(TypeBuilder<Button>& b) {
  b.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("hoverColor", &Button::hoverColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Operation("Click", &Button::Click);
}

// `interactable` is not tested here, so a caller that must respect the flag checks it first.
void Button::Click() {
  RunBindings(onClick, Owner(), "Button");
  handlers_.Raise();
}

}  // namespace hc
