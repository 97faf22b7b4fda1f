/*
 * Turns elapsed time into clip samples, root motion and events for one controller. Each Update
 * advances the playing states, finishes a cross-fade that has run its time, starts at most one
 * transition and then samples the result. An empty next state means no cross-fade is running.
 * Parameters of every type share one float array, which conditions and blend trees read through
 * GetFloat. Times are normalized and keep counting across loops, which lets exit times and events
 * be found by comparing the times before and after a step.
 */
#include "platform/animation/StateMachine.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationClip.h"

namespace hc {

StateMachine::StateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  // A controller without states is dropped, so the null checks in Update, Play and StateLength
  // cover both cases.
  if (!controller_ || controller_->states.empty()) {
    controller_.reset();
    return;
  }
  for (const auto& p : controller_->parameters) values_.push_back(p.type == ParameterType::Trigger ? 0 : p.defaultValue);
  velocity_.assign(values_.size(), 0);
  // Parameter indices are looked up once per state. A state without a tree keeps -1 for both,
  // which GetFloat reads as 0.
  for (const auto& s : controller_->states) {
    TreeParams tp;
    if (s.blendTree) {
      tp.x = controller_->FindParameter(s.blendTree->parameterX);
      tp.y = controller_->FindParameter(s.blendTree->parameterY);
    }
    treeParams_.push_back(tp);
  }
  // With three states, a default of 7 becomes 2.
  current_.state = std::clamp(controller_->defaultState, 0, int(controller_->states.size()) - 1);
}

// ---- parameters -------------------------------------------------------------

void StateMachine::SetFloat(int p, float value) {
  if (p < 0 || size_t(p) >= values_.size()) return;
  values_[size_t(p)] = value;
  // Clears the speed left by damping, so a later damped call starts from rest.
  velocity_[size_t(p)] = 0;
}

void StateMachine::SetFloat(int p, float target, float dampTime, float dt) {
  if (p < 0 || size_t(p) >= values_.size()) return;
  if (dampTime <= 0) {
    SetFloat(p, target);
    return;
  }
  if (dt <= 0) return;
  // Critically damped spring with natural frequency 2/dampTime, integrated
  // with the usual rational approximation of exp(-x), stable for any step.
  float& value = values_[size_t(p)];
  float& vel = velocity_[size_t(p)];
  // With dampTime 0.2 and dt 0.02, omega is 10, x is 0.2 and decay about 0.819. Going from 0 at
  // rest towards 1, the value becomes about 0.017 and the velocity about 1.64: a slow start that
  // speeds up.
  float omega = 2.0f / dampTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = value - target;
  float temp = (vel + omega * change) * dt;
  vel = (vel - omega * temp) * decay;
  value = target + (change + temp) * decay;
}

void StateMachine::SetBool(int p, bool v) {
  if (p >= 0 && size_t(p) < values_.size()) values_[size_t(p)] = v ? 1.0f : 0.0f;
}
// Stays set until a transition conditioned on it begins or ResetTrigger is called.
void StateMachine::SetTrigger(int p) { SetBool(p, true); }
void StateMachine::ResetTrigger(int p) { SetBool(p, false); }
float StateMachine::GetFloat(int p) const { return p >= 0 && size_t(p) < values_.size() ? values_[size_t(p)] : 0; }
bool StateMachine::GetBool(int p) const { return GetFloat(p) != 0; }

// ---- states -----------------------------------------------------------------

bool StateMachine::Looping(int state) const {
  const StateDef& s = controller_->states[size_t(state)];
  if (s.clip) return s.clip->loop;
  // The first child decides for the whole tree.
  return s.blendTree && !s.blendTree->children.empty() && s.blendTree->children.front().clip->loop;
}

// A single clip counts as one child of full weight, so Advance can treat both kinds of state
// alike.
void StateMachine::ChildWeights(int state, std::vector<float>& out) const {
  const StateDef& s = controller_->states[size_t(state)];
  if (!s.blendTree) {
    out.assign(1, 1.0f);
    return;
  }
  const TreeParams& tp = treeParams_[size_t(state)];
  s.blendTree->Weights(GetFloat(tp.x), GetFloat(tp.y), out);
}

// For a tree this is the weighted mean of the child lengths, each divided by its speed: 1.0 s and
// 0.6 s at equal weight give 0.8 s. A tree whose sum is 0 reports 1, because Advance divides by
// the result.
float StateMachine::StateLength(int state) const {
  if (!controller_ || state < 0 || size_t(state) >= controller_->states.size()) return 0;
  const StateDef& s = controller_->states[size_t(state)];
  if (s.clip) return s.clip->length;
  ChildWeights(state, scratch_);
  float len = 0;
  for (size_t i = 0; i < scratch_.size(); ++i) {
    const BlendChild& c = s.blendTree->children[i];
    len += scratch_[i] * c.clip->length / (c.speed > 0 ? c.speed : 1);
  }
  return len > 0 ? len : 1;
}

// Moves one state forward and gathers what it passed on the way. A stateWeight of 0 suppresses
// root motion only; time and events still advance.
void StateMachine::Advance(Playing& p, float dt, float stateWeight, StateMachineStep& out) {
  const StateDef& s = controller_->states[size_t(p.state)];
  float length = StateLength(p.state);
  float prev = p.nt;
  p.nt += dt * s.speed / length;
  // Only the current state's previous time is kept, as ExitTimeReached tests no other state.
  if (&p == &current_) prevCurrentNt_ = prev;

  // Blend children share the state's normalized time, so their cycles stay in step.
  std::vector<float> weights;
  ChildWeights(p.state, weights);
  // On equal weights the earlier child is dominant.
  size_t dominant = std::max_element(weights.begin(), weights.end()) - weights.begin();
  for (size_t i = 0; i < weights.size(); ++i) {
    const AnimationClip* clip = s.clip ? s.clip.get() : s.blendTree->children[i].clip.get();
    float u0 = prev * clip->length, u1 = p.nt * clip->length;
    if (weights[i] > 0 && stateWeight > 0) {
      Vec3 d;
      float yaw;
      clip->RootMotion(u0, u1, d, yaw);
      out.rootDisplacement += d * (weights[i] * stateWeight);
      out.rootYaw += yaw * weights[i] * stateWeight;
    }
    if (i != dominant) continue;
    // Events of the dominant clip only: a blend of walk and trot steps once.
    for (const ClipEvent& e : clip->events) {
      float at = e.time * clip->length;
      if (!clip->loop) {
        // The window excludes its start and includes its end, so an event on the boundary of two
        // steps fires once. A fresh state also includes the start, otherwise an event at its first
        // instant would be lost.
        if ((p.fresh ? u0 <= at : u0 < at) && at <= u1) out.clipEvents.push_back(&e);
        continue;
      }
      // Every loop k places the event at (k + time) * length.
      double k = std::floor((u0 - at) / clip->length) + 1;
      // k is the first loop whose event lies after u0. With length 1, event at 0.25, u0 0.2 and u1
      // 1.3, k starts at 0 and the event fires at 0.25 and 1.25. A fresh state starting exactly on
      // the event steps back one loop to include it.
      if (p.fresh && std::fmod(u0 - at, clip->length) == 0) k -= 1;
      for (; at + k * clip->length <= u1; k += 1) out.clipEvents.push_back(&e);
    }
  }
  p.fresh = false;
}

// All conditions must hold, and an empty list holds. An index out of range reads as 0.
bool StateMachine::ConditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    float v = GetFloat(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case Condition::Mode::Greater: ok = v > c.value; break;
      case Condition::Mode::Less: ok = v < c.value; break;
      case Condition::Mode::Equals: ok = v == c.value; break;
      case Condition::Mode::NotEquals: ok = v != c.value; break;
      case Condition::Mode::IsTrue:
      case Condition::Mode::Trigger: ok = v != 0; break;
      case Condition::Mode::IsFalse: ok = v == 0; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool StateMachine::ExitTimeReached(const Transition& t) const {
  if (!t.hasExitTime) return true;
  float now = current_.nt, prev = prevCurrentNt_;
  // Without looping, the exit stays open once reached, so conditions may come true later.
  if (!Looping(current_.state)) return now >= t.exitTime;
  // A looping state offers its exit point once per loop, from exitTime on.
  float frac = t.exitTime - std::floor(t.exitTime);
  // k is the first loop whose exit point lies after prev, but not before the loop exitTime names.
  // For exitTime 0.75, prev 1.7 and now 1.8, k is 1 and 1.75 was crossed. On the next step k is 2,
  // and the exit waits for 2.75.
  float k = std::max(std::floor(t.exitTime), std::floor(prev - frac) + 1);
  return k + frac <= now && k + frac > prev;
}

void StateMachine::Begin(const Transition& t, StateMachineStep& out) {
  // Triggers are spent here, not when tested, so one whose transition still waits for its exit
  // time stays set. The index needs no check: ConditionsHold has passed, and a parameter out of
  // range would have read 0.
  for (const Condition& c : t.conditions)
    if (c.mode == Condition::Mode::Trigger) values_[size_t(c.parameter)] = 0;
  if (InTransition()) {
    // Interrupted: the state that shows most carries on as the source.
    if (transitionDuration_ <= 0 || transitionTime_ / transitionDuration_ >= 0.5f) {
      // At 0.3 s of a 0.4 s fade the destination takes over as source and keeps its time; at 0.1 s
      // it is dropped instead.
      out.stateEvents.push_back({StateEventKind::Exit, current_.state});
      current_ = next_;
    } else {
      out.stateEvents.push_back({StateEventKind::Exit, next_.state});
    }
    next_ = Playing{};
  }
  Playing dest{t.to, t.offset, true};
  out.stateEvents.push_back({StateEventKind::Enter, t.to});
  // No duration means a cut. Handling it here keeps transitionDuration_ above zero during every
  // cross-fade, which Update relies on when dividing by it.
  if (t.duration <= 0) {
    out.stateEvents.push_back({StateEventKind::Exit, current_.state});
    current_ = dest;
    prevCurrentNt_ = dest.nt;
    return;
  }
  next_ = dest;
  transitionTime_ = 0;
  transitionDuration_ = t.duration;
}

void StateMachine::Play(int state, float normalizedTime) {
  if (!controller_ || state < 0 || size_t(state) >= controller_->states.size()) return;
  // Any cross-fade is abandoned, so the requested state plays alone.
  next_ = Playing{};
  current_ = Playing{state, normalizedTime, true};
  prevCurrentNt_ = normalizedTime;
  entered_ = false;  // the next Update reports the entry
}

// Reads the pose without moving time. Children of zero weight are left out, and child weights are
// scaled by the state's share of the cross-fade.
void StateMachine::Sample(const Playing& p, float stateWeight, StateMachineStep& out) const {
  if (stateWeight <= 0) return;
  const StateDef& s = controller_->states[size_t(p.state)];
  if (s.clip) {
    out.samples.push_back({s.clip.get(), s.clip->LocalTime(p.nt * s.clip->length), stateWeight});
    return;
  }
  std::vector<float> weights;
  ChildWeights(p.state, weights);
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    const AnimationClip* clip = s.blendTree->children[i].clip.get();
    out.samples.push_back({clip, clip->LocalTime(p.nt * clip->length), weights[i] * stateWeight});
  }
}

// A dt of 0 or less advances nothing and starts no transition, but still reports a pending entry
// and samples the pose.
void StateMachine::Update(float dt, StateMachineStep& out) {
  out.samples.clear();
  out.rootDisplacement = Vec3(0);
  out.rootYaw = 0;
  out.stateEvents.clear();
  out.clipEvents.clear();
  if (!controller_) return;
  if (!entered_) {
    out.stateEvents.push_back({StateEventKind::Enter, current_.state});
    entered_ = true;
  }
  if (dt > 0) {
    // Root motion uses the fade weight from before this step; the samples below use the one after
    // it.
    float w = InTransition() ? std::clamp(transitionTime_ / transitionDuration_, 0.0f, 1.0f) : 0.0f;
    Advance(current_, dt, 1 - w, out);
    if (InTransition()) {
      Advance(next_, dt, w, out);
      transitionTime_ += dt;
      if (transitionTime_ >= transitionDuration_) {
        // The exit must be recorded before current_ is overwritten.
        out.stateEvents.push_back({StateEventKind::Exit, current_.state});
        current_ = next_;
        prevCurrentNt_ = current_.nt;  // its exit time counts from here on
        next_ = Playing{};
      }
    }
    // At most one transition a step; any-state transitions come first and
    // may interrupt a cross-fade, a state's own only start from rest.
    const Transition* fire = nullptr;
    for (const Transition& t : controller_->anyState) {
      // Without this, a condition that stays true would restart its own target on every step.
      // Outside a cross-fade next_.state is -1 and matches no real target.
      if (!t.canTransitionToSelf && (t.to == current_.state || t.to == next_.state)) continue;
      if (ConditionsHold(t) && ExitTimeReached(t)) { fire = &t; break; }
    }
    // Tested again after the fade may have ended above, so a state can leave on the step it takes
    // over. The first match in list order wins.
    if (!fire && !InTransition()) {
      for (const Transition& t : controller_->states[size_t(current_.state)].transitions) {
        if (ConditionsHold(t) && ExitTimeReached(t)) { fire = &t; break; }
      }
    }
    if (fire) Begin(*fire, out);
    // Updates go to the states playing after any transition, so a state entered this step gets its
    // Enter first.
    out.stateEvents.push_back({StateEventKind::Update, current_.state});
    if (InTransition()) out.stateEvents.push_back({StateEventKind::Update, next_.state});
  }
  float w = InTransition() ? std::clamp(transitionTime_ / transitionDuration_, 0.0f, 1.0f) : 0.0f;
  Sample(current_, 1 - w, out);
  if (InTransition()) Sample(next_, w, out);
}

}  // namespace hc
