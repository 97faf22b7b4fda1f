/*
 * Plays one of four preset animations on its owner, always computed from a stored rest pose rather
 * than from the current one. Restart is the centre: it ends the previous tween, checks the
 * settings, captures the rest pose, shows the start state and adds a tween whose callback is
 * ApplyProgress. Enabling and disabling the component resumes or pauses that tween, and removal
 * kills it.
 */
#include "platform/tween/TweenAnimation.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace hc {

namespace {
constexpr float kPi = 3.14159265358979f;

// Treats only a vector that is zero on all axes as unset; (0, 1, 0) is kept as it is.
Vec3 Or(Vec3 v, Vec3 fallback) { return v == Vec3(0) ? fallback : v; }
}  // namespace

void TweenAnimation::Describe(TypeBuilder<TweenAnimation>& b) {
  b.Field("kind", &TweenAnimation::kind)
      .Field("amount", &TweenAnimation::amount)
      .Field("from", &TweenAnimation::from)
      .Field("to", &TweenAnimation::to)
      .Field("fadeField", &TweenAnimation::fadeField)
      .Field("fadeComponent", &TweenAnimation::fadeComponent)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("loops", &TweenAnimation::loops)
      .Field("yoyo", &TweenAnimation::yoyo)
      .Field("easing", &TweenAnimation::easing)
      .Field("vibrato", &TweenAnimation::vibrato)
      .Field("playOnEnable", &TweenAnimation::playOnEnable)
      .Field("unscaled", &TweenAnimation::unscaled)
      .Operation("Restart", &TweenAnimation::Restart)
      .Operation("Kill", &TweenAnimation::Kill);
}

void RegisterTweenTypes(TypeRegistry& registry) { registry.Add<TweenAnimation>(); }

void TweenAnimation::OnEnable() {
  // Without playOnEnable this resumes a tween paused by OnDisable; if none was ever started, the
  // handle is empty and nothing happens.
  if (playOnEnable) Restart();
  else tween_.Play();
}

// A hidden object does not animate; showing it again resumes (or restarts,
// with playOnEnable).
void TweenAnimation::OnDisable() { tween_.Pause(); }

void TweenAnimation::OnRemove() { tween_.Kill(); }

bool TweenAnimation::FindFadeTarget() {
  // The search result is kept, so restarts do not walk the components again.
  if (fadeTarget_ && fadeInfo_) return true;
  auto& reg = TypeRegistry::Global();
  for (auto& c : Owner().Components()) {
    // This component has float fields of its own, such as "duration", and must not pick itself.
    if (c.get() == this || c->IsRemoving()) continue;
    if (!fadeComponent.empty() && !reg.IsA(c->TypeName(), fadeComponent)) continue;
    const FieldInfo* f = reg.FindField(c->TypeName(), fadeField);
    if (f && f->type.kind == FieldKind::Float && !f->isStatic) {
      fadeTarget_ = Ref<Component>(c.get());
      fadeInfo_ = f;
      return true;
    }
  }
  return false;
}

bool TweenAnimation::CaptureRest() {
  const std::string where = "TweenAnimation on " + Owner().Path() + ": ";
  if (kind != "punchScale" && kind != "bob" && kind != "rotate" && kind != "fade") {
    // `reported_` keeps a wrong setting from being logged again on each restart.
    if (!reported_) Log::Error(where + "field kind: unknown kind \"" + kind + "\" (punchScale, bob, rotate, fade)");
    reported_ = true;
    return false;
  }
  if (kind == "fade" && !FindFadeTarget()) {
    if (!reported_)
      Log::Error(where + "field fadeField: no sibling component has a float field \"" + fadeField + "\"");
    reported_ = true;
    return false;
  }
  // Captured once only. A restart in mid-swing would otherwise take the displaced pose as rest,
  // and the object would drift a little further each time.
  if (!restCaptured_) {
    restPosition_ = Owner().LocalPosition();
    restScale_ = Owner().LocalScale();
    restEuler_ = Owner().LocalEulerAngles();
    restCaptured_ = true;
  }
  return true;
}

void TweenAnimation::ApplyProgress(float e, int loop) {
  SceneObject& o = Owner();
  if (kind == "punchScale") {
    Vec3 strength = Or(amount, Vec3(0.2f));
    // A decaying swing: full strength early, back to rest at the end.
    float swing = std::sin(e * kPi * float(vibrato > 0 ? vibrato : 1)) * (1 - e);
    // With vibrato 3 and e = 1/6 the sine is 1 and the swing 5/6, so a strength of 0.2 gives about
    // 1.167 times the rest scale.
    o.SetLocalScale(restScale_ * (Vec3(1) + strength * swing));
  } else if (kind == "bob") {
    // At e = 1 the object stands at the full offset; the way back comes from a yoyo loop.
    o.SetLocalPosition(restPosition_ + Or(amount, Vec3(0, 0.25f, 0)) * e);
  } else if (kind == "rotate") {
    // `loop` is above 0 only for incremental loops: 360 degrees at loop 2 and e = 0.5 gives 900,
    // so the spin goes on without a jump back.
    o.SetLocalEulerAngles(restEuler_ + Or(amount, Vec3(0, 360, 0)) * (e + float(loop)));
  } else if (kind == "fade") {
    if (Component* c = fadeTarget_.Get()) fadeInfo_->set(c, Value(from + (to - from) * e));
  }
}

void TweenAnimation::Restart() {
  // Comes first, or the old tween and the new one would both write to the same object.
  tween_.Kill();
  if (!CaptureRest()) return;
  TweenSystem* sys = TweenSystem::Find();
  if (!sys) {
    Log::Error("TweenAnimation on " + Owner().Path() + ": no tween system runs");
    return;
  }
  Ease ease = kDefaultEase;
  if (!easing.empty()) {
    if (auto parsed = ParseEase(easing)) ease = *parsed;
    else Log::Error("TweenAnimation on " + Owner().Path() + ": field easing: unknown easing \"" + easing + "\"");
  }
  // Shows the start state now instead of after the delay. For punches and bobs progress 0 is the
  // rest pose, which is where reduced motion then leaves them.
  ApplyProgress(0, 0);
  if (reducedMotion && (kind == "punchScale" || kind == "bob")) return;
  // The callback runs only while this component lives (linked below).
  tween_ = sys->Add(nullptr, [this](float e, int loop, bool) { ApplyProgress(e, loop); }, duration);
  // A spin without yoyo continues from its last angle, which matters when `amount` is not a full
  // turn.
  tween_.SetEase(ease)
      .SetDelay(delay)
      .SetLoops(loops, kind == "rotate" && !yoyo ? LoopType::Incremental : (yoyo ? LoopType::Yoyo : LoopType::Restart))
      .SetUnscaled(unscaled)
      .SetLink(*this);
  // A restart on a hidden object waits, paused, until OnEnable.
  if (!IsActiveAndEnabled()) tween_.Pause();
}

void TweenAnimation::Kill() { tween_.Kill(); }

}  // namespace hc
