#pragma once
// Runs every tween of the engine in the animation phase of the frame, on
// scaled game time (real time for tweens that ask for it). Created once at
// start-up and added to the engine; Tween::To finds it there.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/System.h"
#include "platform/tween/Tween.h"

namespace hc {

// One running tween. `apply` writes the value for eased progress `e` of loop
// `loop` (0-based, counted only for incremental loops), rounding to whole
// numbers when `snap`; `capture` reads the start value when the tween begins.
struct TweenEntry {
  uint64_t id = 0;
  std::function<void()> capture;
  std::function<void(float e, int loop, bool snap)> apply;
  std::function<void()> onComplete;
  float duration = 0;
  float delay = 0;
  float elapsed = 0;  // delay included
  int loops = 1;      // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool snapping = false;
  bool unscaled = false;
  bool paused = false;
  bool started = false;  // start value captured
  bool dead = false;
  bool linked = false;
  Handle link;
};

class TweenSystem : public System {
 public:
  TweenSystem();
  ~TweenSystem() override;

  // The engine's, or nullptr when no engine runs or none was added.
  static TweenSystem* Find();

  // Adds a tween driven by `apply`; it starts on the next Advance.
  Tween Add(std::function<void()> capture, std::function<void(float e, int loop, bool snap)> apply, float duration);
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float target, float duration);
  Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 target, float duration);

  void OnAnimate(float dt) override;
  // One step: `scaledDt` for game-time tweens, `unscaledDt` for real-time ones.
  void Advance(float scaledDt, float unscaledDt);
  // Ends every tween without callbacks (scene switch, shutdown).
  void KillAll();
  // Tweens not yet ended.
  size_t ActiveCount() const;

 private:
  friend class Tween;
  TweenEntry* Find(uint64_t id);
  void Step(TweenEntry& e, float dt);
  // Writes the value for `played` seconds after the delay, looping as set;
  // returns true once the last loop has ended.
  bool ApplyAt(TweenEntry& e, float played);

  std::shared_ptr<TweenSystem*> self_;
  std::vector<std::unique_ptr<TweenEntry>> entries_;
  std::vector<std::unique_ptr<TweenEntry>> pending_;
  uint64_t nextId_ = 1;
};

}  // namespace hc
