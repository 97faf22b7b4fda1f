#pragma once
// Small steps every front-end panel takes: show or hide an object that may be
// missing from the scene data, write a label, play the click sound, restart
// the tween a dialog carries on its first child, and run the loading bar's
// fill. Missing pieces are skipped: a panel built without one still works.
#include <charconv>
#include <memory>
#include <string>

#include "platform/audio/SoundEffectPlayer.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiText.h"
#include "platform/core/TypeRegistry.h"

namespace hc::frontend {

inline void Show(const Ref<SceneObject>& o, bool visible) {
  if (SceneObject* p = o.Get()) p->SetActive(visible);
}
inline void SetText(const Ref<UiText>& label, std::string text) {
  if (UiText* t = label.Get()) t->SetText(std::move(text));
}
// The click comes from the scene's sound-effect player. No player: no sound.
inline void Click() {
  if (SoundEffectPlayer* player = SoundEffectPlayer::Current()) player->PlayClickSound();
}
// Restarts every tween set up on the object's first child from its beginning.
inline void RestartFirstChildTween(const Ref<SceneObject>& o) {
  SceneObject* p = o.Get();
  SceneObject* first = p ? p->Child(0) : nullptr;
  if (!first) return;
  for (TweenAnimation* t : first->GetComponents<TweenAnimation>()) t->Restart();
}
// A float in its shortest decimal form: 100 reads "100", 12.5 reads "12.5".
inline std::string Decimal(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
// Tweens a bar's value from where it stands to `target` over `seconds` of
// scaled time, snapping to whole numbers; the tween ends with the bar.
inline Tween TweenBar(ProgressBar* bar, float target, float seconds) {
  if (!bar) return {};
  return Tween::To([bar] { return bar->GetValue(); }, [bar](float v) { bar->SetValue(v); }, target, seconds)
      .SetSnapping(true)
      .SetLink(*bar);
}
// The scene-load bar: the whole part of progress x 112, so the bar is full
// (100 once clamped) when a background load waits at 90 percent.
inline int SceneLoadBarValue(float progress) { return static_cast<int>(progress * 112.0f); }

}  // namespace hc::frontend
