#pragma once
// An on/off switch. Pressing it flips the state and raises the change
// handlers (run-time ones and the scene's bindings); SetIsOnWithoutNotify
// changes the state silently (restoring a stored setting). The `checkmark`
// object is drawn only while the toggle is on.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/HandlerList.h"

namespace hc {

class Toggle : public Component {
  HC_COMPONENT(Toggle)
 public:
  bool interactable = true;
  Ref<SceneObject> checkmark;
  // Called with the new state; an operation taking a bool and bound without
  // an argument receives the new state.
  std::vector<Binding> onValueChanged;

  bool IsOn() const { return isOn_; }
  // Raises the handlers when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // What a press does.
  void Flip() { SetIsOn(!isOn_); }

  HandlerId AddListener(std::function<void(bool)> fn) { return handlers_.Add(std::move(fn)); }
  bool RemoveListener(HandlerId id) { return handlers_.Remove(id); }
  void RemoveAllListeners() { handlers_.Clear(); }
  size_t ListenerCount() const { return handlers_.Count(); }

  static void Describe(TypeBuilder<Toggle>& b);

 private:
  bool isOn_ = false;
  HandlerList<bool> handlers_;
};

}  // namespace hc
