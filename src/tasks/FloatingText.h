#pragma once
// One floating text on the HUD (the content of "Prefabs/PopUptextparent"): a
// label that pops in, drifts up and fades, and removes its object once the
// pop has played for `duration`. The pop runs in scaled game time, so a text
// raised just before a pause waits with the rest of the game.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiText.h"

namespace hc {

class FloatingText : public Behaviour {
  HC_COMPONENT(FloatingText)
 public:
  Ref<UiText> label;       // the animated label; empty: the first UiText below this object
  float duration = 1.0f;   // seconds of scaled game time until the object removes itself
  float popTime = 0.18f;   // seconds to grow from nothing to full size (with a small overshoot)
  float rise = 90;         // reference units the label drifts up over `duration`
  float elapsed = 0;       // seconds played so far

  // Sets the text of the animated label.
  void SetText(std::string text);

  void OnStart() override;
  void OnFrame() override;

  static void Describe(TypeBuilder<FloatingText>& b);

 private:
  UiText* Label();
  void Pose();
  Vec2 labelStart_{0};
};

}  // namespace hc
