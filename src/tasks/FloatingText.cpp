/*
 * Animates one short-lived label by recomputing its whole pose from elapsed time. OnStart records
 * where the label rests; OnFrame then advances the clock and either removes the object or calls
 * Pose. Pose sets scale, position and opacity as absolute values, so uneven frames add no drift.
 */
#include "tasks/FloatingText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiRect.h"

namespace hc {
namespace {

// A back-out ease: overshoots to about 1.1 and settles at 1, the "pop".
float BackOut(float t) {
  // With u = t - 1, t = 0 gives 1 + (-(s + 1) + s) = 0 and t = 1 gives 1; the peak falls near t =
  // 0.58.
  constexpr float s = 1.70158f;
  const float u = t - 1;
  return 1 + u * u * ((s + 1) * u + s);
}

UiText* FirstText(SceneObject& o) {
  if (auto* t = o.GetComponent<UiText>()) return t;
  for (int i = 0; i < o.ChildCount(); ++i)
    if (UiText* t = FirstText(*o.Child(i))) return t;
  return nullptr;
}

}  // namespace

UiText* FloatingText::Label() {
  if (!label) label = FirstText(Owner());
  return label.Get();
}

void FloatingText::SetText(std::string text) {
  if (UiText* t = Label()) t->SetText(std::move(text));
}

void FloatingText::OnStart() {
  if (UiText* t = Label())
    if (auto* r = t->Owner().GetComponent<UiRect>()) labelStart_ = r->position;
  Pose();
}

void FloatingText::OnFrame() {
  elapsed += Time::DeltaTime();
  if (elapsed >= duration) {
    Engine::Current().Remove(&Owner());
    return;
  }
  Pose();
}

void FloatingText::Pose() {
  // A zero duration or popTime counts as finished instead of dividing by zero. At t = 0.5 with the
  // default rise the label is 45 units up and still opaque; at t = 0.75 its alpha is 0.5.
  const float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  const float grow = popTime > 0 ? BackOut(std::clamp(elapsed / popTime, 0.0f, 1.0f)) : 1.0f;
  Owner().SetLocalScale({grow, grow, 1});
  if (UiText* text = Label()) {
    if (auto* r = text->Owner().GetComponent<UiRect>()) r->position = labelStart_ - Vec2{0, rise * t};
  }
  // Fully opaque for the first half, then fading out.
  if (auto* group = Owner().GetComponent<UiGroup>()) group->alpha = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2;
}

void FloatingText::Describe(TypeBuilder<FloatingText>& b) {
  b.Field("label", &FloatingText::label)
      .Field("duration", &FloatingText::duration)
      .Field("popTime", &FloatingText::popTime)
      .Field("rise", &FloatingText::rise)
      .Field("elapsed", &FloatingText::elapsed)
      .Operation("SetText", &FloatingText::SetText);
}

}  // namespace hc
