#pragma once
// Marks a panel or dialog whose controls the keyboard and gamepad can reach.
// The topmost modal scope on screen holds the focus: the arrows, the D-pad
// and the left stick move it between its buttons and toggles, Enter, Space
// and the south button press the focused one. Escape and the east button run
// the `onBack` bindings of the topmost scope of any kind, so a tab inside a
// panel (a scope with `modal` off) can bring its own back step while the
// panel's controls stay reachable.
//
// Scenes without a scope get no focus at all: during play, Space jumps.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class FocusScope : public Component {
  HC_COMPONENT(FocusScope)
 public:
  bool modal = true;               // holds the focus; off: only brings its back step
  Ref<SceneObject> firstSelected;  // focused when the scope comes up; empty: its first control
  std::vector<Binding> onBack;     // Escape and the east button
  // Off where a behaviour answers Escape itself (the device back key); the
  // east button still runs onBack.
  bool escapeGoesBack = true;

  static void Describe(TypeBuilder<FocusScope>& b) {
    b.Field("modal", &FocusScope::modal)
        .Field("firstSelected", &FocusScope::firstSelected)
        .Field("onBack", &FocusScope::onBack)
        .Field("escapeGoesBack", &FocusScope::escapeGoesBack);
  }
};

// Where focus moves from rectangle `from` in direction `dir` (window pixels,
// y down; one of the four unit directions): the index of the candidate whose
// centre lies that way, nearest along the direction with sideways distance
// weighing double; -1 when none lies that way.
int NextFocus(const std::vector<Rect2D>& candidates, const Rect2D& from, Vec2 dir);

}  // namespace hc
