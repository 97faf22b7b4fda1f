#pragma once
// A tween set up on a scene object in scene data: a scale punch, a bob (moves
// up and down along `amount`), a spin, or a fade of a float field (for example
// "alpha") on a sibling component. Runs on the engine's TweenSystem and ends
// with its object.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace hc {

struct FieldInfo;

class TweenAnimation : public Component {
  HC_COMPONENT(TweenAnimation)
 public:
  // "punchScale", "bob", "rotate" or "fade".
  std::string kind = "punchScale";
  // Punch: scale added at the peak (a factor of the rest scale); bob: offset
  // in metres (local); rotate: degrees per loop. Zero takes the kind's usual:
  // (0.2, 0.2, 0.2), (0, 0.25, 0), (0, 360, 0).
  Vec3 amount{0};
  // Fade: field value at the start and at the end of a loop.
  float from = 0;
  float to = 1;
  // Fade: the float field to animate, and the sibling type carrying it (empty:
  // the first sibling that has such a field).
  std::string fadeField = "alpha";
  std::string fadeComponent;
  float duration = 1;  // seconds per loop
  float delay = 0;     // seconds before the first loop
  int loops = 1;       // -1: forever
  bool yoyo = false;   // every other loop runs back
  // An easing name ("OutQuad", "InOutSine", ...); empty: the tween default.
  std::string easing;
  int vibrato = 3;  // punch: swings before it settles
  bool playOnEnable = true;
  bool unscaled = false;  // real time: keeps running while the game is paused

  // The player asked for reduced motion: punches and bobs stay at rest
  // (spins and fades, which carry meaning, still run).
  static inline bool reducedMotion = false;

  static void Describe(TypeBuilder<TweenAnimation>& b);

  // Back to the rest pose and plays from the beginning.
  void Restart();
  // Stops where it stands.
  void Kill();
  bool IsPlaying() const { return tween_.IsPlaying(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  bool CaptureRest();
  void ApplyProgress(float e, int loop);
  bool FindFadeTarget();

  Tween tween_;
  bool restCaptured_ = false;
  Vec3 restPosition_{0};
  Vec3 restScale_{1};
  Vec3 restEuler_{0};
  Ref<Component> fadeTarget_;
  const FieldInfo* fadeInfo_ = nullptr;
  bool reported_ = false;
};

void RegisterTweenTypes(TypeRegistry& registry);

}  // namespace hc
