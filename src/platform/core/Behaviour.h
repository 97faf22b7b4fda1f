#pragma once
// The base of game behaviours: a component that can run delayed sequences and
// scheduled calls of its own operations. Both belong to the component: they
// end when it is removed, and stand still while time is scaled to 0.
// This (with Component.h and SceneObject.h, which it brings) is all a
// behaviour's header needs of the engine.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace hc {

class Behaviour : public Component {
 public:
  // Starts a delayed sequence owned by this component.
  SequenceId StartSequence(Sequence s);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  // Calls the registered operation `operation` after `delay` seconds of scaled game time.
  void Invoke(std::string operation, float delay);
  // As Invoke, then again every `repeat` seconds.
  void InvokeRepeating(std::string operation, float delay, float repeat);
  // Cancels the scheduled calls of `operation` (all of them when empty).
  void CancelInvoke(std::string_view operation = {});
  bool IsInvoking(std::string_view operation = {}) const;
};

}  // namespace hc
