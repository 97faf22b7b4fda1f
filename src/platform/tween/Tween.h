#pragma once
// Value tweens: animate a value from where it is now to a target over a
// duration, on the frame loop's scaled time (they stand still at time scale 0
// unless asked to run on real time).
//
//   Tween::To([bar] { return bar->value; }, [bar](float v) { bar->value = v; }, 100, 2.2f)
//       .SetSnapping(true).SetLink(*bar);
//
// A Tween is a handle: it may outlive its tween, and every call on an ended
// (or empty) handle does nothing. The getter and setter run only while the
// linked object or component lives, so a tween whose object is removed ends
// quietly instead of touching freed memory; link every tween whose callbacks
// capture scene pointers.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/MathTypes.h"
#include "platform/tween/Easing.h"

namespace hc {

class Component;
class SceneObject;
class TweenSystem;
struct TweenEntry;

enum class LoopType {
  Restart,      // every loop runs from the start value to the target
  Yoyo,         // every other loop runs back
  Incremental,  // every loop continues from where the last one ended
};

class Tween {
 public:
  Tween() = default;

  // A tween on the running engine's TweenSystem; an empty handle (and one log
  // line) when there is none. Starts on the next animation phase; the start
  // value is read when the delay has passed.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float target, float duration);
  static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 target, float duration);

  Tween& SetEase(Ease ease);
  // Rounds every written value to the nearest whole number.
  Tween& SetSnapping(bool snap = true);
  // Seconds before the tween starts; counted again by Restart.
  Tween& SetDelay(float seconds);
  // Plays `loops` times in all; -1 loops forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Ends the tween quietly (no completion callback) once the target is removed.
  Tween& SetLink(const SceneObject& object);
  Tween& SetLink(const Component& component);
  // Real frame time instead of scaled game time: runs while the game is paused.
  Tween& SetUnscaled(bool unscaled = true);
  // Called once, after the last loop wrote its end value.
  Tween& OnComplete(std::function<void()> callback);

  // Back to the start value and plays again from the beginning (delay included).
  void Restart();
  // Ends the tween where it stands; no completion callback.
  void Kill();
  void Pause();
  void Play();

  // Not yet ended (completed, killed or unlinked).
  bool IsActive() const;
  bool IsPlaying() const;
  // Seconds played since the start, delay included.
  float Elapsed() const;

 private:
  friend class TweenSystem;
  TweenEntry* Entry() const;
  std::weak_ptr<TweenSystem*> system_;
  uint64_t id_ = 0;
};

}  // namespace hc
