#pragma once
// The doing indicator of the HUD: while it is shown (the cat keeps touching
// the milk or the bath) its picture fills round once over `duration`, and the
// moment the fill is complete it runs its `onFilled` bindings (the gameplay
// scene binds GameManager.doingTrue), once per showing. Hiding it (the
// contact ended) throws the fill away; the next showing starts from empty.
// The fill runs in scaled game time, so it waits while the game is paused.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiImage.h"

namespace hc {

class DoingIndicator : public Behaviour {
  HC_COMPONENT(DoingIndicator)
 public:
  Ref<UiImage> fill;              // the image whose fillAmount grows; empty: this object's own
  float duration = 1;             // seconds of scaled game time from empty to full
  std::vector<Binding> onFilled;  // run once when the fill completes
  float elapsed = 0;              // seconds filled so far in this showing

  bool Filled() const { return fired_; }

  void OnEnable() override;
  void OnFrame() override;

  static void Describe(TypeBuilder<DoingIndicator>& b);

 private:
  UiImage* Fill();
  bool fired_ = false;
};

}  // namespace hc
