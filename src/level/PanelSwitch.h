#pragma once
// Lets a control show or hide a panel through scene data alone: a button
// binds {"call": "PanelSwitch.Show", "target": {"ref": "Canvas/RateUsPanel"}}.
// The rating prompt is raised this way from the level-complete panel.
//
// A panel that covers play can also put other objects away whenever it is
// shown (`hideOnShow`): the outcome, pause and loading panels hide the
// on-screen controls, so the stick and jump button are not drawn over them.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class PanelSwitch : public Behaviour {
  HC_COMPONENT(PanelSwitch)
 public:
  std::vector<Ref<SceneObject>> hideOnShow;  // hidden each time this object is shown

  void Show() { Owner().SetActive(true); }
  void Hide() { Owner().SetActive(false); }

  void OnEnable() override {
    for (auto& o : hideOnShow)
      if (SceneObject* p = o.Get()) p->SetActive(false);
  }

  static void Describe(TypeBuilder<PanelSwitch>& b) {
    b.Field("hideOnShow", &PanelSwitch::hideOnShow).Operation("Show", &PanelSwitch::Show).Operation("Hide", &PanelSwitch::Hide);
  }
};

}  // namespace hc
