#pragma once
// The Animator: plays an animation controller on its object. Parameters are
// set by game code; each step the controller's state machine advances, the
// clips' poses are written to the named descendants, state hooks and clip
// events run, and the step's root motion is either handed to the object's
// RootMotionHandler or applied to the object's transform.
//
// Stepped by the AnimationSystem: in the animation phase of every frame, or
// in every physics step when `animatePhysics` is set (so root motion can feed
// a physics body at the rate it integrates). Both run on scaled game time;
// at time scale 0 the animator stands still.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateHook.h"
#include "platform/animation/StateMachine.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hc {

class Animator : public Component {
  HC_COMPONENT(Animator)
 public:
  // The controller asset ("Animation/cat"); setting a new one rebinds.
  std::shared_ptr<const AnimatorController> controller;
  // Playback speed of the whole machine (states multiply their own).
  float speed = 1;
  // Moves the object by the clips' root motion when no RootMotionHandler does.
  bool applyRootMotion = true;
  // Steps in the physics step instead of the animation phase.
  bool animatePhysics = false;

  static void Describe(TypeBuilder<Animator>& b);

  // --- parameters: unknown names are logged once and ignored ----------------
  // The identifier of a parameter name, for the int overloads below.
  static int StringToHash(std::string_view name);
  void SetFloat(std::string_view name, float value);
  // Critically damped towards `value`: settles in about `dampTime` seconds;
  // `deltaTime` is the caller's step (seconds).
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void SetBool(std::string_view name, bool value);
  // Stays set until a transition consumes it (or ResetTrigger).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  void SetFloat(int id, float value);
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  void SetBool(int id, bool value);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  float GetFloat(int id) const;
  bool GetBool(int id) const;

  // --- layer 0 ------------------------------------------------------------
  // The playing state (the source while a cross-fade runs); empty without a controller.
  std::string_view CurrentStateName() const;
  bool IsName(std::string_view state) const { return CurrentStateName() == state; }
  // Of the current state; cumulative over loops (1.5 = halfway through the second).
  float NormalizedTime() const;
  bool IsInTransition() const;
  std::string_view NextStateName() const;
  // Jumps to `state` at once; unknown names are logged.
  void Play(std::string_view state, float normalizedTime = 0);

  // --- root motion of the last step ------------------------------------------
  // World-space displacement the running clips give the object this step.
  Vec3 deltaPosition() const { return deltaPosition_; }
  // Rotation to compose on the right of the object's rotation.
  Quat deltaRotation() const { return deltaRotation_; }
  // deltaPosition ÷ step time (zero for a zero step).
  Vec3 velocity() const { return velocity_; }
  // Seconds of game time the last step covered (before `speed`).
  float StepTime() const { return stepTime_; }
  // Applies the last step's root motion to the transform (for a handler that
  // wants the default after all).
  void ApplyBuiltinRootMotion();

  // The hook of type T on `state`, or nullptr.
  template <class T>
  T* GetHook(std::string_view state) {
    Bind();
    int s = machine_.Controller() ? machine_.Controller()->FindState(state) : -1;
    if (s < 0) return nullptr;
    for (auto& h : hooks_[size_t(s)])
      if (auto* t = dynamic_cast<T*>(h.get())) return t;
    return nullptr;
  }

  // Advances by `dt` seconds of game time; the AnimationSystem calls it.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Target {
    std::string path;
    Ref<SceneObject> object;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restScale{1};
    Vec3 position{0}, euler{0}, scale{0};  // accumulated this step
    float scaleWeight = 0;
  };

  // (Re)builds the machine, targets and hooks when the controller changed.
  bool Bind();
  int Param(std::string_view name, ParameterType want) const;
  int ParamById(int id, ParameterType want) const;
  void ApplyPose();
  void RunStateEvents();
  void RunClipEvents();
  void HandleRootMotion();
  std::string Where() const;

  const AnimatorController* bound_ = nullptr;
  std::shared_ptr<const AnimatorController> keepAlive_;
  StateMachine machine_;
  StateMachineStep step_;
  std::vector<Target> targets_;
  // Per clip, per track: index into targets_ (-1: target missing).
  std::unordered_map<const AnimationClip*, std::vector<int>> trackTargets_;
  std::vector<std::vector<std::unique_ptr<StateHook>>> hooks_;
  std::unordered_map<int, int> hashToParam_;
  mutable std::vector<std::string> reported_;
  Vec3 deltaPosition_{0};
  Quat deltaRotation_{1, 0, 0, 0};
  Vec3 velocity_{0};
  float stepTime_ = 0;
};

}  // namespace hc
