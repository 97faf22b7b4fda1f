/*
 * Scales a HUD piece between its scene sizes and a larger size. The first Apply has Remember walk
 * the object tree and record the base values. Every Apply multiplies those bases, not the current
 * values, so switching the setting back and forth never adds up.
 */
#include "frontend/HudTextSize.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace hc {

void HudTextSize::Remember(SceneObject& o) {
  if (!textOnly)
    if (UiRect* r = o.GetComponent<UiRect>()) rects_.push_back({Ref<UiRect>(r), r->position, r->size});
  if (UiText* t = o.GetComponent<UiText>())
    texts_.push_back({Ref<UiText>(t), t->fontSize, t->outlineWidth, t->shadowOffset});
  for (SceneObject* c : o.Children()) Remember(*c);
}

void HudTextSize::Apply() {
  if (!remembered_) {
    Remember(Owner());
    remembered_ = true;
  }
  // A largeScale of 3 is held to 2 and one of 0.5 to 1, so the large setting never shrinks
  // anything.
  const float k = large ? std::clamp(largeScale, 1.0f, 2.0f) : 1.0f;
  for (const RectBase& b : rects_)
    if (UiRect* r = b.rect.Get()) {
      r->position = b.position * k;
      r->size = b.size * k;
    }
  for (const TextBase& b : texts_)
    if (UiText* t = b.text.Get()) {
      t->fontSize = b.fontSize * k;
      t->outlineWidth = b.outlineWidth * k;
      t->shadowOffset = b.shadowOffset * k;
    }
}

void HudTextSize::ApplyAll(Engine& engine) {
  for (HudTextSize* h : engine.FindComponents<HudTextSize>()) h->Apply();
}

void HudTextSize::Describe(TypeBuilder<HudTextSize>& b) {
  b.Field("largeScale", &HudTextSize::largeScale).Field("textOnly", &HudTextSize::textOnly);
}

}  // namespace hc
