#pragma once
// A pressable control. A press (pointer down and up over it, or the
// scenario's press command) runs the scene's bindings, then the run-time
// handlers, in the order they were added. Its target graphic takes the
// normal, hover, pressed or disabled colour as a tint.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/HandlerList.h"

namespace hc {

class UiGraphic;

class Button : public Component {
  HC_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  Ref<UiGraphic> targetGraphic;  // empty: the first graphic on this object
  Color normalColor{1, 1, 1, 1};
  Color hoverColor{0.92f, 0.92f, 0.92f, 1};
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.5f};

  HandlerId AddListener(std::function<void()> fn) { return handlers_.Add(std::move(fn)); }
  bool RemoveListener(HandlerId id) { return handlers_.Remove(id); }
  void RemoveAllListeners() { handlers_.Clear(); }
  size_t ListenerCount() const { return handlers_.Count(); }

  // Runs the press handlers now, whatever the pointer does (code and tests).
  void Click();
  bool IsHovered() const { return hovered_; }
  bool IsPressed() const { return pressed_; }

  static void Describe(TypeBuilder<Button>& b);

 private:
  friend class UiSystem;
  HandlerList<> handlers_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace hc
