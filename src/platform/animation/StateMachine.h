#pragma once
// The running state of one animation controller: parameter values, the
// current state and the cross-fade into the next. Knows nothing of scene
// objects: it turns elapsed time into clip samples, root motion, state
// entries and exits and clip events, which the Animator applies.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/MathTypes.h"

namespace hc {

class AnimationClip;
struct ClipEvent;

struct ClipSample {
  const AnimationClip* clip;
  float time;    // clip seconds
  float weight;  // weights of one step sum to 1
};

enum class StateEventKind { Enter, Update, Exit };
struct StateEvent {
  StateEventKind kind;
  int state;
};

// What one Update produced.
struct StateMachineStep {
  std::vector<ClipSample> samples;
  Vec3 rootDisplacement{0};  // metres in the object's frame (+Z forward)
  float rootYaw = 0;         // degrees about the object's up axis
  std::vector<StateEvent> stateEvents;
  std::vector<const ClipEvent*> clipEvents;
};

class StateMachine {
 public:
  StateMachine() = default;
  explicit StateMachine(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController* Controller() const { return controller_.get(); }
  int FindParameter(std::string_view name) const { return controller_ ? controller_->FindParameter(name) : -1; }
  ParameterType TypeOf(int parameter) const { return controller_->parameters[size_t(parameter)].type; }

  void SetFloat(int parameter, float value);
  // Moves towards `target` like a critically damped spring that would settle
  // in about `dampTime` seconds, advanced by `deltaTime` seconds.
  void SetFloat(int parameter, float target, float dampTime, float deltaTime);
  void SetBool(int parameter, bool value);
  void SetTrigger(int parameter);
  void ResetTrigger(int parameter);
  float GetFloat(int parameter) const;
  bool GetBool(int parameter) const;

  // Advances by `dt` seconds of animation time (game time × playback speed).
  void Update(float dt, StateMachineStep& out);
  // Switches to `state` at once, starting at `normalizedTime`.
  void Play(int state, float normalizedTime = 0);

  int CurrentState() const { return current_.state; }
  // Cumulative: 2.25 is a quarter into the third loop.
  float CurrentNormalizedTime() const { return current_.nt; }
  bool InTransition() const { return next_.state >= 0; }
  int NextState() const { return next_.state; }
  float NextNormalizedTime() const { return next_.nt; }
  // Seconds one loop of `state` lasts at the current parameters (speed 1).
  float StateLength(int state) const;

 private:
  struct Playing {
    int state = -1;
    float nt = 0;
    bool fresh = true;  // nothing played yet: events at the very start fire
  };
  struct TreeParams {
    int x = -1, y = -1;
  };

  bool Looping(int state) const;
  void ChildWeights(int state, std::vector<float>& out) const;
  void Advance(Playing& p, float dt, float stateWeight, StateMachineStep& out);
  bool ConditionsHold(const Transition& t) const;
  bool ExitTimeReached(const Transition& t) const;
  void Begin(const Transition& t, StateMachineStep& out);
  void Sample(const Playing& p, float stateWeight, StateMachineStep& out) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;
  std::vector<float> velocity_;  // damped floats
  std::vector<TreeParams> treeParams_;
  Playing current_;
  Playing next_;
  float prevCurrentNt_ = 0;
  float transitionTime_ = 0;
  float transitionDuration_ = 0;
  bool entered_ = false;
  mutable std::vector<float> scratch_;
};

}  // namespace hc
