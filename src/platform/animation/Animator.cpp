/*
 * Plays a controller on a scene object: Step advances the state machine, writes the blended pose
 * to the parts, then runs state hooks, clip events and root motion. The machine leaves its results
 * for one step in step_, which the later stages read. Bind connects the object to its controller,
 * resolving track paths to parts and creating hooks, and runs again once the controller field
 * points elsewhere. Parameter setters go through Bind first, while getters only read what is
 * already bound.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/RootMotionHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace hc {

void Animator::Describe(TypeBuilder<Animator>& b) {
  b.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("animatePhysics", &Animator::animatePhysics);
}

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and platforms, so ids may be kept in data.
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned char gives names outside ASCII the same hash on platforms where
  // plain char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

namespace {
// A plain name matches the first descendant of that name (depth first), so
// the generic clips fit however a model nests its parts; a path is exact.
SceneObject* FindPart(const SceneObject& root, std::string_view target) {
  if (SceneObject* o = root.FindChild(target)) return o;
  if (target.find('/') != std::string_view::npos) return nullptr;
  for (SceneObject* child : root.Children())
    if (SceneObject* o = FindPart(*child, target)) return o;
  return nullptr;
}
}  // namespace

std::string Animator::Where() const { return "Animator on " + Owner().Path(); }

// Cheap when nothing changed, so it can be called before each use. When the controller differs,
// the machine, targets, hooks and id table are rebuilt, and parameter values set on the old
// machine are gone. Returns false when there is no controller.
bool Animator::Bind() {
  if (controller.get() == bound_) return bound_ != nullptr;
  bound_ = controller.get();
  // A second reference to the controller, because bound_ and the clip pointers in trackTargets_
  // are raw and must outlive a change of the public field until the next bind.
  keepAlive_ = controller;
  machine_ = StateMachine(controller);
  targets_.clear();
  trackTargets_.clear();
  hooks_.clear();
  hashToParam_.clear();
  if (!bound_) return false;

  for (size_t i = 0; i < bound_->parameters.size(); ++i) hashToParam_[StringToHash(bound_->parameters[i].name)] = int(i);

  for (const AnimationClip* clip : bound_->Clips()) {
    // Entry i belongs to the clip's track i and holds an index into targets_, or -1 for a part
    // that was not found. ApplyPose depends on this matching order.
    std::vector<int>& indices = trackTargets_[clip];
    for (const ClipTrack& track : clip->tracks) {
      // Clips that animate the same path share one Target, so their contributions blend into one
      // sum. Missing parts are stored too, which limits the warning to one per path.
      auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.path == track.target; });
      int index;
      if (it != targets_.end()) {
        index = it->object ? int(it - targets_.begin()) : -1;
      } else {
        Target t;
        t.path = track.target;
        SceneObject* o = FindPart(Owner(), track.target);
        if (o) {
          t.object = o;
          // The part's local transform at this moment becomes the rest pose that the clips'
          // offsets are applied to.
          t.restPosition = o->LocalPosition();
          t.restRotation = o->LocalRotation();
          t.restScale = o->LocalScale();
        } else {
          Log::Warning(Where() + ": clip \"" + clip->name + "\" animates \"" + track.target +
                       "\", which is not below the object; that track is skipped");
        }
        targets_.push_back(std::move(t));
        index = o ? int(targets_.size()) - 1 : -1;
      }
      indices.push_back(index);
    }
  }

  // Indexed by state, with an empty list for states without hooks. A hook that cannot be created
  // is logged and left out; the others still run.
  hooks_.resize(bound_->states.size());
  const std::string file = Assets::PathOf(bound_);
  for (size_t s = 0; s < bound_->states.size(); ++s) {
    const auto& specs = bound_->states[s].hooks;
    for (size_t k = 0; k < specs.size(); ++k) {
      std::string error;
      auto hook = StateHookRegistry::Global().Create(specs[k].type, specs[k].fields, error);
      if (!hook) {
        Log::Error(Where() + ": controller " + (file.empty() ? bound_->name : file) + ": states[" + std::to_string(s) +
                   "].hooks[" + std::to_string(k) + "]: " + error);
        continue;
      }
      hooks_[s].push_back(std::move(hook));
    }
  }
  return true;
}

// Float parameters must match exactly, while the other types stand in for each other: SetTrigger
// on a Bool parameter is accepted, SetFloat on it is not. A failure warns once per name and
// returns -1, which the callers pass on to the machine unchecked, so its accessors have to accept
// that index.
int Animator::Param(std::string_view name, ParameterType want) const {
  int p = machine_.FindParameter(name);
  bool ok = p >= 0 && (machine_.TypeOf(p) == want ||
                       (want != ParameterType::Float && machine_.TypeOf(p) != ParameterType::Float));
  if (ok) return p;
  std::string key(name);
  if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
    reported_.push_back(key);
    Log::Warning(Where() + ": parameter \"" + key + "\" " +
                 (p < 0 ? "does not exist" : "has another type") + " in its controller");
  }
  return -1;
}

int Animator::ParamById(int id, ParameterType want) const {
  auto it = hashToParam_.find(id);
  if (it == hashToParam_.end()) {
    std::string name = "#";  // appended, not `"#" + std::string&&`: GCC 12 warns falsely on that (-Wrestrict)
    name += std::to_string(id);
    // An unknown id is looked up as a name such as "#123", which sends it through the same
    // one-time warning as a misspelt name.
    return Param(name, want);
  }
  return Param(bound_->parameters[size_t(it->second)].name, want);
}

// Binding first lets a value set right after assigning a controller reach the new machine rather
// than the old one.
void Animator::SetFloat(std::string_view n, float v) {
  if (Bind()) machine_.SetFloat(Param(n, ParameterType::Float), v);
}
void Animator::SetFloat(std::string_view n, float v, float damp, float dt) {
  if (Bind()) machine_.SetFloat(Param(n, ParameterType::Float), v, damp, dt);
}
void Animator::SetBool(std::string_view n, bool v) {
  if (Bind()) machine_.SetBool(Param(n, ParameterType::Bool), v);
}
void Animator::SetTrigger(std::string_view n) {
  if (Bind()) machine_.SetTrigger(Param(n, ParameterType::Trigger));
}
void Animator::ResetTrigger(std::string_view n) {
  if (Bind()) machine_.ResetTrigger(Param(n, ParameterType::Trigger));
}
// Being const, the getters cannot bind; after a controller change they answer from the old machine
// until a setter, Play or Step binds the new one.
float Animator::GetFloat(std::string_view n) const {
  return bound_ ? machine_.GetFloat(Param(n, ParameterType::Float)) : 0;
}
bool Animator::GetBool(std::string_view n) const {
  return bound_ ? machine_.GetBool(Param(n, ParameterType::Bool)) : false;
}
void Animator::SetFloat(int id, float v) {
  if (Bind()) machine_.SetFloat(ParamById(id, ParameterType::Float), v);
}
void Animator::SetFloat(int id, float v, float damp, float dt) {
  if (Bind()) machine_.SetFloat(ParamById(id, ParameterType::Float), v, damp, dt);
}
void Animator::SetBool(int id, bool v) {
  if (Bind()) machine_.SetBool(ParamById(id, ParameterType::Bool), v);
}
void Animator::SetTrigger(int id) {
  if (Bind()) machine_.SetTrigger(ParamById(id, ParameterType::Trigger));
}
void Animator::ResetTrigger(int id) {
  if (Bind()) machine_.ResetTrigger(ParamById(id, ParameterType::Trigger));
}
float Animator::GetFloat(int id) const { return bound_ ? machine_.GetFloat(ParamById(id, ParameterType::Float)) : 0; }
bool Animator::GetBool(int id) const { return bound_ ? machine_.GetBool(ParamById(id, ParameterType::Bool)) : false; }

std::string_view Animator::CurrentStateName() const {
  // Empty while a newly assigned controller is not bound yet, rather than naming a state of the
  // old one. The returned view points into the controller's own data and must not outlive it.
  if (!bound_ || bound_ != controller.get()) return {};
  return bound_->states[size_t(machine_.CurrentState())].name;
}

float Animator::NormalizedTime() const { return bound_ ? machine_.CurrentNormalizedTime() : 0; }
bool Animator::IsInTransition() const { return bound_ && machine_.InTransition(); }

std::string_view Animator::NextStateName() const {
  if (!bound_ || !machine_.InTransition()) return {};
  return bound_->states[size_t(machine_.NextState())].name;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!Bind()) return;
  // Looked up after Bind, so the index belongs to the controller that is about to play.
  int s = bound_->FindState(state);
  if (s < 0) {
    Log::Warning(Where() + ": no state named \"" + std::string(state) + "\" to play");
    return;
  }
  machine_.Play(s, normalizedTime);
}

void Animator::OnEnable() {
  // Bound now so state queries answer before the first step.
  Bind();
  if (auto* sys = Engine::Current().GetSystem<AnimationSystem>()) sys->Add(*this);
}

void Animator::OnDisable() {
  if (auto* sys = Engine::Current().GetSystem<AnimationSystem>()) sys->Remove(*this);
}

// The motion results are cleared before the early return, so anyone reading them during a pause
// sees no movement instead of the last step's. The pose is written before the hooks and events
// run, so they find the parts already in this step's position.
void Animator::Step(float dt) {
  stepTime_ = dt > 0 ? dt : 0;
  deltaPosition_ = Vec3(0);
  deltaRotation_ = Quat(1, 0, 0, 0);
  velocity_ = Vec3(0);
  // At a zero step (the game paused) nothing moves, nothing fires.
  if (dt <= 0 || !Bind()) return;
  // Speed scales the machine's time only. At speed 2 and a step of 0.02 s it advances 0.04 s; if
  // that moves the object 0.04 m, velocity_ is 0.04 / 0.02 = 2 m/s, measured against unscaled
  // time.
  machine_.Update(dt * speed, step_);
  ApplyPose();
  const AnimatorController* bound = bound_;
  RunStateEvents();
  if (bound_ != bound) return;  // a hook swapped the controller
  RunClipEvents();
  HandleRootMotion();
}

// Sums weighted offsets per target first and writes each part once at the end, so the order of the
// samples has no priority.
void Animator::ApplyPose() {
  for (Target& t : targets_) {
    t.position = Vec3(0);
    t.euler = Vec3(0);
    t.scale = Vec3(0);
    t.scaleWeight = 0;
  }
  // Which properties any clip of the controller drives: the others are left
  // to whoever else moves the part.
  std::vector<uint8_t> driven(targets_.size(), 0);
  for (const auto& [clip, indices] : trackTargets_) {
    for (size_t i = 0; i < indices.size(); ++i) {
      if (indices[i] < 0) continue;
      const ClipTrack& tr = clip->tracks[i];
      // Bit 1 stands for position, 2 for rotation and 4 for scale; a track with position and scale
      // gives 5. Clips that are not playing count as well, so a part returns to its rest pose when
      // the current clip has no track for it.
      driven[size_t(indices[i])] |= (tr.position.empty() ? 0 : 1) | (tr.rotation.empty() ? 0 : 2) | (tr.scale.empty() ? 0 : 4);
    }
  }
  for (const ClipSample& s : step_.samples) {
    auto it = trackTargets_.find(s.clip);
    if (it == trackTargets_.end()) continue;
    for (size_t i = 0; i < it->second.size(); ++i) {
      int index = it->second[i];
      if (index < 0) continue;
      Target& t = targets_[size_t(index)];
      const ClipTrack& tr = s.clip->tracks[i];
      if (!tr.position.empty()) t.position += SampleVec(tr.position, s.time, Vec3(0)) * s.weight;
      if (!tr.rotation.empty()) t.euler += SampleVec(tr.rotation, s.time, Vec3(0)) * s.weight;
      // Scale is a factor, so a clip without a scale track must count as 1, not 0. scaleWeight
      // records how much weight did supply a scale.
      if (!tr.scale.empty()) {
        t.scale += SampleVec(tr.scale, s.time, Vec3(1)) * s.weight;
        t.scaleWeight += s.weight;
      }
    }
  }
  for (size_t i = 0; i < targets_.size(); ++i) {
    Target& t = targets_[i];
    // The part may have been destroyed since binding; it is then skipped.
    SceneObject* o = t.object.Get();
    if (!o) continue;
    if (driven[i] & 1) o->SetLocalPosition(t.restPosition + t.position);
    if (driven[i] & 2) o->SetLocalRotation(t.restRotation * EulerDegrees(t.euler));
    // Fills the missing weight with 1: a scale of 2 at weight 0.25 gives 0.5 + 0.75 = 1.25 times
    // the rest scale.
    if (driven[i] & 4) o->SetLocalScale(t.restScale * (t.scale + Vec3(1 - t.scaleWeight)));
  }
}

void Animator::RunStateEvents() {
  const AnimatorController* bound = bound_;
  std::vector<StateEvent> events = step_.stateEvents;
  for (const StateEvent& e : events) {
    if (bound_ != bound) return;
    auto& list = hooks_[size_t(e.state)];
    if (list.empty()) continue;
    AnimatorStateInfo info;
    info.name = bound->states[size_t(e.state)].name;
    info.length = machine_.StateLength(e.state);
    // During a transition the state being entered has its own clock, separate from that of the
    // state being left.
    info.normalizedTime = e.state == machine_.NextState() ? machine_.NextNormalizedTime() : machine_.CurrentNormalizedTime();
    for (size_t k = 0; k < list.size() && bound_ == bound; ++k) {
      StateHook* h = hooks_[size_t(e.state)][k].get();
      switch (e.kind) {
        case StateEventKind::Enter: h->OnStateEnter(*this, info); break;
        case StateEventKind::Update: h->OnStateUpdate(*this, info); break;
        case StateEventKind::Exit: h->OnStateExit(*this, info); break;
      }
    }
  }
}

void Animator::RunClipEvents() {
  std::vector<const ClipEvent*> events = step_.clipEvents;
  // Aimed at this object explicitly: an event must never reach another
  // object's component of the same type.
  auto self = std::make_shared<Value>(ObjectId{Owner().GetHandle()});
  for (const ClipEvent* e : events) {
    // The binding is copied because the clip is shared by other animators; setting the target on
    // the original would redirect their events too.
    Binding call = e->call;
    call.target = self;
    std::string error = Invoke(call, &Owner());
    // A failing event does not stop the ones after it. Its key starts with "event ", which keeps
    // it apart from the parameter names also stored in reported_.
    if (error.empty()) continue;
    std::string key = "event " + e->call.type + "." + e->call.operation;
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) continue;
    reported_.push_back(key);
    Log::Warning(Where() + ": clip event " + e->call.type + "." + e->call.operation + ": " + error);
  }
}

void Animator::HandleRootMotion() {
  SceneObject& o = Owner();
  // Turns the displacement from the object's frame to the world's, using the rotation before this
  // step's turn: for an object facing +X, 0.04 m forward becomes (0.04, 0, 0).
  deltaPosition_ = o.Rotation() * step_.rootDisplacement;
  deltaRotation_ = glm::angleAxis(glm::radians(step_.rootYaw), Vec3(0, 1, 0));
  // stepTime_ is above zero here, since Step returns early otherwise.
  velocity_ = deltaPosition_ / stepTime_;
  for (auto& c : o.Components()) {
    if (c->IsRemoving()) continue;
    if (auto* handler = dynamic_cast<RootMotionHandler*>(c.get())) {
      handler->OnRootMotion(*this);
      // The first handler found takes over completely: later handlers are not called, and the
      // built-in motion is skipped even with applyRootMotion set.
      return;
    }
  }
  if (applyRootMotion) ApplyBuiltinRootMotion();
}

void Animator::ApplyBuiltinRootMotion() {
  SceneObject& o = Owner();
  // The exact comparison works because a zero yaw produces exactly the identity rotation; a step
  // without motion then leaves the transform unwritten.
  if (deltaPosition_ == Vec3(0) && deltaRotation_ == Quat(1, 0, 0, 0)) return;
  // Multiplying on the right turns the object about its own up axis, which differs from the
  // world's when it is tilted.
  o.SetPositionAndRotation(o.Position() + deltaPosition_, o.Rotation() * deltaRotation_);
}

}  // namespace hc
