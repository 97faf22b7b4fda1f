#pragma once
// Lets a control show or hide a panel through scene data alone: a button
// binds {"call": "PanelSwitch.Show", "target": {"ref": "Canvas/RateUsPanel"}}.
// The rating prompt is raised this way from the level-complete panel.
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class PanelSwitch : public Behaviour {
  HC_COMPONENT(PanelSwitch)
 public:
  void Show() { Owner().SetActive(true); }
  void Hide() { Owner().SetActive(false); }

  static void Describe(TypeBuilder<PanelSwitch>& b) {
    b.Operation("Show", &PanelSwitch::Show).Operation("Hide", &PanelSwitch::Hide);
  }
};

}  // namespace hc
