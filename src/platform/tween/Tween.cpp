/*
 * Creates tweens on the running system and forwards calls on a handle to the tween's entry there.
 * A handle keeps just an id and a weak pointer, and Entry() looks the entry up anew for each call,
 * so nothing here holds a pointer to an entry that may be erased. Setters change the entry in
 * place and return the handle for chaining.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

namespace hc {

namespace {
TweenSystem* RunningSystem() {
  TweenSystem* sys = TweenSystem::Find();
  if (!sys) Log::Error("Tween: no tween system runs; the tween is dropped");
  return sys;
}
}  // namespace

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float target, float duration) {
  TweenSystem* sys = RunningSystem();
  return sys ? sys->To(std::move(getter), std::move(setter), target, duration) : Tween();
}

Tween Tween::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 target, float duration) {
  TweenSystem* sys = RunningSystem();
  return sys ? sys->To(std::move(getter), std::move(setter), target, duration) : Tween();
}

TweenEntry* Tween::Entry() const {
  auto sys = system_.lock();
  // Null for an empty handle, a destroyed system and a tween already marked dead.
  return sys ? (*sys)->Find(id_) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* e = Entry()) e->ease = ease;
  return *this;
}

Tween& Tween::SetSnapping(bool snap) {
  if (auto* e = Entry()) e->snapping = snap;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* e = Entry()) e->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* e = Entry()) {
    // Any negative count means forever, and 0 is taken as one loop, so the entry holds -1 or at
    // least 1.
    e->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    e->loopType = type;
  }
  return *this;
}

Tween& Tween::SetLink(const SceneObject& object) {
  if (auto* e = Entry()) {
    e->linked = true;
    e->link = object.GetHandle();
  }
  return *this;
}

Tween& Tween::SetLink(const Component& component) {
  if (auto* e = Entry()) {
    e->linked = true;
    e->link = component.GetHandle();
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto* e = Entry()) e->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* e = Entry()) e->onComplete = std::move(callback);
  return *this;
}

void Tween::Restart() {
  auto* e = Entry();
  if (!e) return;
  // The rewind below calls the setter directly, outside the system's step, so the link has to be
  // checked here too.
  if (e->linked && !HandleTable::Resolve(e->link)) {
    e->dead = true;
    return;
  }
  // `started` stays set, so the start value is not read again: the tween returns to the value it
  // first began from.
  e->elapsed = 0;
  e->paused = false;
  // Rewinds at once so the first frame after a restart already shows the start.
  if (e->started && e->apply) e->apply(Evaluate(e->ease, 0), 0, e->snapping);
}

void Tween::Kill() {
  // Only marks the entry, so a callback may do this while the system walks its list; the handle
  // reads as ended at once.
  if (auto* e = Entry()) e->dead = true;
}

void Tween::Pause() {
  if (auto* e = Entry()) e->paused = true;
}

void Tween::Play() {
  if (auto* e = Entry()) e->paused = false;
}

bool Tween::IsActive() const { return Entry() != nullptr; }

bool Tween::IsPlaying() const {
  auto* e = Entry();
  return e && !e->paused;
}

float Tween::Elapsed() const {
  auto* e = Entry();
  return e ? e->elapsed : 0;
}

}  // namespace hc
