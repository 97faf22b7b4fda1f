/*
 * Steps value tweens once per Advance. New entries queue in pending_ and join entries_ when the
 * next Advance begins; it hands the live ones to Step, which checks the link, counts time, reads
 * the start value once and lets ApplyAt turn played seconds into a loop and an eased progress for
 * the apply callback. Finished entries are marked dead first and erased after the pass.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace hc {

TweenSystem::TweenSystem() : self_(std::make_shared<TweenSystem*>(this)) {}

// Handles hold a weak pointer to self_, so they read as ended from here on.
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Find() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetSystem<TweenSystem>() : nullptr;
}

Tween TweenSystem::Add(std::function<void()> capture, std::function<void(float, int, bool)> apply, float duration) {
  auto e = std::make_unique<TweenEntry>();
  e->id = nextId_++;
  e->capture = std::move(capture);
  e->apply = std::move(apply);
  // A negative duration becomes 0, which ApplyAt treats as a jump to the end value.
  e->duration = std::max(0.0f, duration);
  Tween t;
  t.system_ = self_;
  t.id_ = e->id;
  pending_.push_back(std::move(e));
  return t;
}

namespace {
float Snap(float v) { return std::round(v); }
Vec3 Snap(Vec3 v) { return glm::round(v); }

template <class T>
Tween MakeValueTween(TweenSystem& sys, std::function<T()> getter, std::function<void(T)> setter, T target,
                     float duration) {
  // The start value is shared between capture and apply so Restart returns to it.
  auto from = std::make_shared<T>();
  return sys.Add([from, getter = std::move(getter)] { *from = getter(); },
                 [from, setter = std::move(setter), target](float e, int loop, bool snap) {
                   // From 0 to 10, e = 0.5 in incremental loop 2 gives 0 + 10 * 2.5 = 25; other
                   // loop types pass loop 0.
                   T v = *from + (target - *from) * (e + float(loop));
                   setter(snap ? Snap(v) : v);
                 },
                 duration);
}
}  // namespace

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float target,
                      float duration) {
  return MakeValueTween<float>(*this, std::move(getter), std::move(setter), target, duration);
}

Tween TweenSystem::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 target,
                      float duration) {
  return MakeValueTween<Vec3>(*this, std::move(getter), std::move(setter), target, duration);
}

void TweenSystem::OnAnimate(float dt) { Advance(dt, Time::UnscaledDeltaTime()); }

void TweenSystem::Advance(float scaledDt, float unscaledDt) {
  for (auto& p : pending_) entries_.push_back(std::move(p));
  pending_.clear();
  // Callbacks may add or kill tweens: new ones wait in pending_, killed ones
  // are only marked, so indexing stays valid.
  for (size_t i = 0; i < entries_.size(); ++i) {
    TweenEntry& e = *entries_[i];
    if (e.dead) continue;
    Step(e, e.unscaled ? unscaledDt : scaledDt);
  }
  std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

void TweenSystem::Step(TweenEntry& e, float dt) {
  // Checked before the pause test and before any callback, so a paused tween also ends with its
  // target.
  if (e.linked && !HandleTable::Resolve(e.link)) {
    e.dead = true;
    return;
  }
  if (e.paused || dt <= 0) return;
  e.elapsed += dt;
  if (e.elapsed < e.delay) return;
  // Time past the delay counts: with delay 0.5 and steps of 0.2, the third step captures the start
  // value and plays 0.1 s.
  if (!e.started) {
    e.started = true;
    if (e.capture) e.capture();
  }
  if (ApplyAt(e, e.elapsed - e.delay)) {
    // Marked dead before the callback runs, so Find already returns null for this id inside it.
    e.dead = true;
    if (auto cb = std::move(e.onComplete)) cb();
  }
}

bool TweenSystem::ApplyAt(TweenEntry& e, float played) {
  bool finished = false;
  int loop = 0;
  float t = 1;
  // Zero duration writes the end value in one step; with endless loops it writes that value on
  // every step and does not finish.
  if (e.duration <= 0) {
    loop = e.loops < 0 ? 0 : e.loops - 1;
    finished = e.loops >= 0;
  } else {
    double loopsPlayed = double(played) / e.duration;
    if (e.loops >= 0 && loopsPlayed >= e.loops) {
      finished = true;
      loop = std::max(0, e.loops - 1);
      t = 1;
    } else {
      // Duration 2 and played 5 give 2.5 loops: loop 2 at t = 0.5.
      loop = static_cast<int>(std::floor(loopsPlayed));
      t = static_cast<float>(loopsPlayed - loop);
    }
  }
  // Odd loops run back, so a yoyo of two loops finishes with t = 1 turned into 0, on the start
  // value.
  bool backwards = e.loopType == LoopType::Yoyo && (loop % 2 == 1);
  float eased = Evaluate(e.ease, backwards ? 1 - t : t);
  int offset = e.loopType == LoopType::Incremental ? loop : 0;
  if (e.apply) e.apply(eased, offset, e.snapping);
  return finished;
}

void TweenSystem::KillAll() {
  for (auto& e : entries_) e->dead = true;
  pending_.clear();
  std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

size_t TweenSystem::ActiveCount() const {
  size_t n = pending_.size();
  for (auto& e : entries_) n += e->dead ? 0 : 1;
  return n;
}

// Searches pending_ too, so a handle reaches its tween before the first Advance.
TweenEntry* TweenSystem::Find(uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) return e->dead ? nullptr : e.get();
  for (auto& e : pending_)
    if (e->id == id) return e->dead ? nullptr : e.get();
  return nullptr;
}

}  // namespace hc
