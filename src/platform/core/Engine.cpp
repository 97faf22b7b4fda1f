/*
 * Advances the game one frame at a time and keeps objects, components, coroutines and scene
 * changes in a fixed order within it. Components enter through OnAttached, get creation and enable
 * hooks from Birth, OnAttached or ActivationChanged, wait in pendingStart_, and are then walked
 * through per-hook lists of raw pointers into components the objects own. Removal just sets flags,
 * which the walks respect; DestroyRemoved later runs the final hooks, purges those lists and frees
 * memory, in that order. Scene switches go through SwitchTo, which unloads the old scene before
 * building the new one.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hc {
namespace {
// Set by the constructor and cleared at the very end of the destructor, so hooks run during
// teardown can still reach the engine.
Engine* g_current = nullptr;
// A long stall must not turn into hundreds of catch-up physics steps.
constexpr double kMaxStepTimePerFrame = 1.0 / 3.0;
// Seconds of slack for rounding in summed frame times: 0.01999999 s gathered still counts as a
// full 0.02 s step, and a wait with 0.00000005 s left counts as over.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Starts with two scenes, so active_ and persistent_ are set before an object can be created.
// CreateUnborn falls back on active_ when it gets no scene.
Engine::Engine() {
  assert(!g_current && "one engine at a time");
  g_current = this;
  auto active = std::make_unique<Scene>();
  active->name = "Untitled";
  auto persistent = std::make_unique<Scene>();
  persistent->name = "Persistent";
  persistent->persistent = true;
  active_ = active.get();
  persistent_ = persistent.get();
  scenes_.push_back(std::move(persistent));
  scenes_.push_back(std::move(active));
}

Engine::~Engine() {
  // Tear down like a scene unload so components can let go of backends,
  // then systems.
  for (auto& o : objects_) o->removing_ = true;
  // Everything is flagged before the first hook runs, so a hook that calls Remove, or leads to
  // RunCreate or RunEnable, finds the flag and nothing new starts during teardown.
  for (auto* c : components_) c->removing_ = true;
  for (auto* c : components_) {
    if (c->enableRan_) { c->enableRan_ = false; c->OnDisable(); }
  }
  for (auto* c : components_)
    if (c->created_) c->OnRemove();
  for (auto& s : sequences_)
    if (s.coro) s.coro.destroy();
  sequences_.clear();
  components_.clear();
  for (auto* list : {&physicsStepList_, &frameList_, &lateFrameList_, &guiList_}) list->clear();
  typeLists_.clear();
  stepped_.clear();
  // Children before parents is not needed: objects own only components.
  objects_.clear();
  // Emptied before the systems go so that GetSystem cannot hand out a cached pointer to a
  // destroyed one, and again afterwards because a look-up during teardown can fill it anew.
  systemCache_.clear();
  systems_.clear();
  systemCache_.clear();
  g_current = nullptr;
}

// Slot numbers are shared by the whole process and kept in a static per type, while systemCache_
// belongs to one engine. A later engine therefore reuses the same slots with an empty cache.
std::size_t Engine::NextSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

// --- objects ----------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  // Birth has no components to call here; it sets born_ and the active flag, which is what lets
  // OnAttached run the hooks of components added later.
  SceneObject* o = CreateUnborn(std::move(name), active_, parent);
  Birth({o});
  return o;
}

// With a parent given, `scene` is ignored and the object's scene_ is left unset, since just roots
// are listed in a scene. Until Birth sets born_, OnAttached registers components without running
// their hooks.
SceneObject* Engine::CreateUnborn(std::string name, Scene* scene, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  SceneObject* o = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    o->scene_ = scene ? scene : active_;
    o->scene_->roots_.push_back(o);
  }
  return o;
}

// Parents must come before their children in `objects`, because a child's active flag is computed
// from the parent's flag as it stands at that moment. Creation order satisfies this, as
// CreateUnborn needs the parent to exist already.
void Engine::Birth(const std::vector<SceneObject*>& objects) {
  // First mark everything born and work out who is active, then run the hooks
  // in order: creation and enable per component, object after object.
  for (auto* o : objects) o->born_ = true;
  std::vector<SceneObject*> activated;
  for (auto* o : objects) {
    bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    o->activeInHierarchy_ = parentActive && o->activeSelf_ && !o->removing_;
    if (o->activeInHierarchy_) activated.push_back(o);
  }
  for (auto* o : activated) {
    // A hook may add components to this object or hide it, so the size is read again on every turn
    // and the active flag is checked before each hook. A component added by a hook has already had
    // its own hooks from OnAttached; created_ and enableRan_ stop a second run.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!o->activeInHierarchy_) break;
      RunCreate(c);
      if (c->enabled_ && o->activeInHierarchy_) RunEnable(c);
    }
  }
}

// The component must be fully constructed, since its virtual Hooks and its dynamic type are read
// here. A class overriding OnFrame and OnGui has mask 2 | 8 = 10 and joins frameList_ and
// guiList_, but neither of the other two.
void Engine::Register(Component* c) {
  components_.push_back(c);
  Component::HookInfo h = c->Hooks();
  uint8_t mask = h.type && *h.type == typeid(*c) ? h.mask : static_cast<uint8_t>(Component::kAllHooks);
  if (mask & Component::kHookPhysicsStep) physicsStepList_.push_back(c);
  if (mask & Component::kHookFrame) frameList_.push_back(c);
  if (mask & Component::kHookLateFrame) lateFrameList_.push_back(c);
  if (mask & Component::kHookGui) guiList_.push_back(c);
  // Lists already asked for are kept current here; a list asked for later is filled from
  // components_ by AddTypeList. Both ways give creation order.
  for (auto& l : typeLists_)
    if (l.matches(c)) l.items.push_back(c);
}

// Components being removed are taken in as well. Callers filter them out, and DestroyRemoved drops
// them before they are freed.
const std::vector<Component*>& Engine::AddTypeList(std::type_index type, bool (*matches)(const Component*)) const {
  TypeList list{type, matches, {}};
  for (auto* c : components_)
    if (matches(c)) list.items.push_back(c);
  typeLists_.push_back(std::move(list));
  return typeLists_.back().items;
}

// Registration happens even when the object is unborn or inactive; the hooks then come from Birth
// or ActivationChanged. The active flag is tested again after RunCreate because OnCreate may hide
// the object.
void Engine::OnAttached(Component* c) {
  Register(c);
  SceneObject& o = *c->owner_;
  if (o.born_ && o.activeInHierarchy_) {
    RunCreate(c);
    if (c->enabled_ && o.activeInHierarchy_) RunEnable(c);
  }
}

void Engine::RunCreate(Component* c) {
  if (c->created_ || c->removing_) return;
  // Set before the call, so that if OnCreate leads back here for the same component, the hook does
  // not run twice.
  c->created_ = true;
  c->OnCreate();
}

void Engine::RunEnable(Component* c) {
  if (c->enableRan_ || c->removing_ || !c->created_) return;
  c->enableRan_ = true;
  c->OnEnable();
  // A component switched off and on before its start step is queued twice. RunPendingStarts copes:
  // the second entry finds started_ set and is skipped.
  if (!c->started_) pendingStart_.push_back(c);
}

// enableRan_ pairs each disable hook with an earlier enable hook, so a component that was not
// enabled gets no OnDisable. Clearing it first makes a nested call return at once.
void Engine::RunDisable(Component* c) {
  if (!c->enableRan_) return;
  c->enableRan_ = false;
  c->OnDisable();
}

// The caller must know that `top` itself flips, since its flag is set without a test. Below it, a
// child whose state does not change is skipped with its whole subtree: showing a parent leaves a
// child with activeSelf_ false, and everything under that child, hidden.
void Engine::ActivationChanged(SceneObject* top, bool active) {
  // Collect the subtree whose active-in-hierarchy flips, parents first.
  std::vector<SceneObject*> flipped;
  std::vector<SceneObject*> stack{top};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    if (o != top) {
      bool now = parentActive && o->activeSelf_ && !o->removing_;
      if (now == o->activeInHierarchy_) continue;
    }
    o->activeInHierarchy_ = active;
    flipped.push_back(o);
    // Pushed in reverse so that the first child is popped first and hooks run in sibling order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  // Hooks run after all flags are updated, so a hook that looks at another object in the subtree
  // sees its new state. When activating, the flag is read again because an earlier hook may have
  // hidden the object.
  for (auto* o : flipped) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (active) {
        if (!o->activeInHierarchy_) break;
        RunCreate(c);
        if (c->enabled_) RunEnable(c);
      } else {
        RunDisable(c);
      }
    }
    if (!active) {
      // Sequences end with their object when it is hidden.
      for (auto& s : sequences_) {
        auto* owner = static_cast<Component*>(HandleTable::Resolve(s.owner));
        if (owner && &owner->Owner() == o && s.coro) DestroySequence(s);
      }
    }
  }
}

// Flags the whole subtree and frees nothing, so pointers held by running code stay valid until
// DestroyRemoved. A null object or a repeated request is ignored.
void Engine::Remove(SceneObject* object) {
  if (!object || object->removing_) return;
  std::vector<SceneObject*> stack{object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->removing_ = true;
    for (auto& c : o->components_) c->removing_ = true;
    for (auto* ch : o->children_) stack.push_back(ch);
  }
  anyRemoved_ = true;
}

void Engine::Remove(Component* component) {
  if (!component || component->removing_) return;
  component->removing_ = true;
  anyRemoved_ = true;
}

// The whole tree moves, as scenes list roots. Leaving the old scene's roots_ is what saves it,
// because UnloadActiveScene removes exactly the roots found in that list.
void Engine::KeepAcrossScenes(SceneObject* object) {
  if (!object) return;
  SceneObject* root = object->Root();
  if (root->scene_ == persistent_) return;
  auto& roots = root->scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
  root->scene_ = persistent_;
  persistent_->roots_.push_back(root);
}

// A name containing '/' is resolved from the roots, active scene first. A plain name matches an
// object at any depth in creation order, whatever its scene.
SceneObject* Engine::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    for (const Scene* s : {active_, persistent_})
      if (SceneObject* o = s->Find(nameOrPath); o && o->activeInHierarchy_ && !o->removing_) return o;
    return nullptr;
  }
  for (auto& o : objects_)
    if (o->name == nameOrPath && o->activeInHierarchy_ && !o->removing_) return o.get();
  return nullptr;
}

// Unlike Find, a path without '/' matches roots alone, since it goes straight to Scene::Find.
SceneObject* Engine::FindByPath(std::string_view path) const {
  for (const Scene* s : {active_, persistent_})
    if (SceneObject* o = s->Find(path); o && !o->removing_) return o;
  return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy_ && !o->removing_) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && o->activeInHierarchy_ && !o->removing_) out.push_back(o.get());
  return out;
}

// Tests every component by type name until one matches, without the per-type lists that the
// template version walks.
Component* Engine::FindComponent(std::string_view typeName) const {
  auto& reg = TypeRegistry::Global();
  for (auto* c : components_)
    if (!c->removing_ && c->owner_->activeInHierarchy_ && reg.IsA(c->TypeName(), typeName)) return c;
  return nullptr;
}

std::vector<SceneObject*> Engine::AllObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->removing_) out.push_back(o.get());
  return out;
}

// --- the frame loop ----------------------------------------------------------

template <class F>
void Engine::ForEachRunning(const std::vector<Component*>& list, F&& f) {
  // Components added during the walk wait for their start step; those
  // disabled or removed during it are skipped from then on.
  ++walking_;
  // The length is fixed here and the list is walked by index, because a hook that adds a component
  // can make Register grow this same vector and move its storage.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->started_ && c->enableRan_ && !c->removing_) f(c);
  }
  --walking_;
}

// Repeats until the queue stays empty, since OnStart may create or enable more components, and
// those must start before the next walk too. The batch is moved out so that such additions do not
// disturb the loop.
void Engine::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto* c : batch) {
      // A component disabled before its turn is dropped here with started_ still false, so the
      // next RunEnable queues it again.
      if (c->started_ || c->removing_ || !c->enableRan_) continue;
      c->started_ = true;
      c->OnStart();
    }
  }
}

void Engine::Frame(float unscaledDt) {
  TimeState& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = unscaledDt;
  t.deltaTime = unscaledDt * t.timeScale;
  t.unscaledTime += unscaledDt;
  t.time += t.deltaTime;

  for (auto& s : systems_) s.system->OnInput();
  // The input phase learns whether the app is covered; nothing of game time
  // passes this frame then.
  if (t.backgrounded) {
    // Takes back the scaled time added above while unscaledTime keeps its advance. With a zero
    // delta no physics step comes due, scaled waits stand still and scheduled calls do not fire,
    // but per-frame hooks and unscaled waits go on.
    t.time -= t.deltaTime;
    t.deltaTime = 0;
  }
  RunPendingStarts();

  // With an empty accumulator, a 0.05 s frame at timeScale 0.5 adds 0.025 s: one 0.02 s step runs,
  // 0.005 s is left and stepFraction becomes 0.25. The cap of a third of a second plus a leftover
  // below one step allows at most 17 steps in a frame.
  t.fixedAccumulator += std::min<double>(t.deltaTime, kMaxStepTimePerFrame);
  while (t.fixedAccumulator + kTimeEpsilon >= Time::kFixedDeltaTime) {
    t.fixedAccumulator -= Time::kFixedDeltaTime;
    t.inPhysicsStep = true;
    // The two pose captures enclose both the hooks and the systems, so movement from either source
    // is interpolated.
    StepPosesBefore();
    ForEachRunning(physicsStepList_, [](Component* c) { c->OnPhysicsStep(); });
    for (auto& s : systems_) s.system->OnPhysicsStep(Time::kFixedDeltaTime);
    StepPosesAfter();
    t.inPhysicsStep = false;
    // Components enabled during this step start now and can take part in the next step of the same
    // frame.
    RunPendingStarts();
  }
  // A step taken on the strength of kTimeEpsilon leaves a tiny negative remainder.
  if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
  t.stepFraction = static_cast<float>(std::clamp(t.fixedAccumulator / Time::kFixedDeltaTime, 0.0, 1.0));
  SetDrawnPoses();

  RunPendingStarts();
  ForEachRunning(frameList_, [](Component* c) { c->OnFrame(); });
  ResumeSequences();
  RunScheduledCalls(t.deltaTime);
  for (auto& s : systems_) s.system->OnAnimate(t.deltaTime);
  ForEachRunning(lateFrameList_, [](Component* c) { c->OnLateFrame(); });
  for (auto& s : systems_) s.system->OnRender();
  ForEachRunning(guiList_, [](Component* c) { c->OnGui(); });
  for (auto& s : systems_) s.system->OnPresent();
  // Runs after all component walks and after presenting, because it can free objects and replace
  // the scene. OnFrameEnd then already sees the new scene.
  EndOfFrame();
  for (auto& s : systems_) s.system->OnFrameEnd();
}

// Neither SetDrawnPoses nor EndOfFrame runs, so the last drawn poses stay as they are and pending
// removals keep waiting.
void Engine::Redraw() {
  for (auto& s : systems_) s.system->OnRender();
  ForEachRunning(guiList_, [](Component* c) { c->OnGui(); });
  for (auto& s : systems_) s.system->OnPresent();
}

// --- drawn poses between physics steps --------------------------------------

void Engine::InterpolateSteps(SceneObject& object, bool on) {
  auto it = std::find_if(stepped_.begin(), stepped_.end(), [&](const SteppedObject& s) { return s.object == &object; });
  if (on) {
    if (it != stepped_.end()) ++it->uses;
    else stepped_.push_back({&object});
    return;
  }
  // Switching off an object that is not enlisted does nothing. When the last user leaves, the
  // drawn pose is cleared so the object is no longer shown between two steps.
  if (it == stepped_.end()) return;
  if (--it->uses <= 0) {
    object.ClearDrawnPose();
    stepped_.erase(it);
  }
}

// A step starts from wherever the object is now: after a teleport between
// steps the drawn pose runs from the new place, not through the wall.
void Engine::StepPosesBefore() {
  // With several steps in one frame each overwrites the last, so drawing uses the poses around the
  // final step.
  for (auto& s : stepped_) {
    s.before = s.object->Position();
    s.beforeTurn = s.object->Rotation();
  }
}

void Engine::StepPosesAfter() {
  for (auto& s : stepped_) {
    s.after = s.object->Position();
    s.afterTurn = s.object->Rotation();
    // Recorded after the systems have moved the object. A different stamp in SetDrawnPoses means
    // something moved it since, and the blend no longer applies.
    s.stamp = s.object->TransformStamp();
    s.stepped = true;
  }
}

// Drawn part way from the pose before the last step to the pose after it, as
// far as game time has run on since: one step behind the simulation at most,
// and moving every frame whatever the frame rate. Objects moved since the
// step (by game code, this frame or an earlier one) are drawn where they are.
void Engine::SetDrawnPoses() {
  // With a fraction of 0.25, an object that went from x = 1 to x = 2 in the last step is drawn at
  // 1.25.
  const float a = time_.stepFraction;
  for (auto& s : stepped_) {
    SceneObject& o = *s.object;
    if (!s.stepped || o.TransformStamp() != s.stamp) {
      o.ClearDrawnPose();
      continue;
    }
    o.SetDrawnPose(glm::mix(s.before, s.after, a), glm::slerp(s.beforeTurn, s.afterTurn, a));
  }
}

// --- sequences and scheduled calls -------------------------------------------

SequenceId Engine::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence.Valid() || owner.removing_) return {};
  // From here the engine owns the coroutine frame: it is destroyed below if it finishes at once,
  // otherwise through its entry in sequences_.
  Sequence::Handle h = sequence.Release();
  h.promise().owner = owner.GetHandle();
  RunningSequence s{nextSequenceId_++, owner.GetHandle(), h};
  // Runs at once up to its first wait, like a call.
  h.resume();
  if (h.done()) {
    h.destroy();
    // The id of a sequence that has already finished matches no entry, so stopping it later does
    // nothing.
    return {s.id};
  }
  sequences_.push_back(s);
  return {s.id};
}

void Engine::StopSequence(SequenceId id) {
  for (auto& s : sequences_)
    if (s.id == id.value && s.coro) DestroySequence(s);
}

void Engine::StopSequences(const Component& owner) {
  for (auto& s : sequences_)
    if (s.owner == owner.GetHandle() && s.coro) DestroySequence(s);
}

// Empties the slot but leaves it in the vector, because ResumeSequences may be walking sequences_
// by index. ResumeSequences or DestroyRemoved erases empty slots later.
void Engine::DestroySequence(RunningSequence& s) {
  if (s.coro.address() == resuming_) resumingStopped_ = true;
  else s.coro.destroy();
  s.coro = {};
}

size_t Engine::RunningSequenceCount() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return s.coro; }));
}

// True means the sequence goes on waiting. False means it finished, was stopped or lost its owner,
// and the caller then destroys whatever handle is still in the slot.
bool Engine::ResumeOne(RunningSequence& s) {
  auto* owner = static_cast<Component*>(HandleTable::Resolve(s.owner));
  if (!owner || owner->removing_) return false;
  SequenceWait& w = s.coro.promise().wait;
  bool ready = false;
  switch (w.kind) {
    case SequenceWait::Kind::None: ready = true; break;
    case SequenceWait::Kind::Scaled:
      // A wait of 0.05 s with 0.02 s frames goes to 0.03, 0.01 and -0.01, so it resumes on the
      // third frame. The overshoot is not carried into the next wait.
      w.remaining -= time_.deltaTime;
      ready = w.remaining <= kTimeEpsilon;
      break;
    case SequenceWait::Kind::Unscaled:
      w.remaining -= time_.unscaledDeltaTime;
      ready = w.remaining <= kTimeEpsilon;
      break;
    // A wait holding frame 10 is ready once frameCount reaches 11.
    case SequenceWait::Kind::Frame: ready = time_.frameCount > w.frame; break;
    case SequenceWait::Kind::Until:
    case SequenceWait::Kind::Child: ready = w.until && w.until(); break;
  }
  if (!ready) return true;
  // Cleared before resuming, since the coroutine writes its next wait into this same promise while
  // it runs.
  w = SequenceWait{};
  // Saved and restored so that a resume nested inside this one does not lose the outer sequence's
  // marker or its stop request.
  void* const outer = resuming_;
  const bool outerStopped = resumingStopped_;
  resuming_ = s.coro.address();
  resumingStopped_ = false;
  s.coro.resume();
  // Read before the outer values are put back. If it is set, DestroySequence has emptied the slot
  // in sequences_, and the caller's copy `s` holds the last handle through which the frame can be
  // freed.
  const bool stopped = resumingStopped_;
  resuming_ = outer;
  resumingStopped_ = outerStopped;
  if (stopped) {
    // Stopped from inside: its slot was cleared; free it now it has suspended.
    s.coro.destroy();
    s.coro = {};
    return false;
  }
  return !s.coro.done();
}

void Engine::ResumeSequences() {
  // Sequences started while resuming are appended and first resumed next frame.
  const size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!sequences_[i].coro) continue;
    // Copy: resuming may append to sequences_ and move the element.
    RunningSequence s = sequences_[i];
    bool alive = ResumeOne(s);
    if (!alive) {
      // The slot is already empty if the sequence was stopped from inside, which keeps the frame
      // from being destroyed twice.
      if (sequences_[i].coro) sequences_[i].coro.destroy();
      sequences_[i].coro = {};
    }
  }
  std::erase_if(sequences_, [](const RunningSequence& s) { return !s.coro; });
}

// A negative delay counts as zero. Such a call runs at the next RunScheduledCalls with a positive
// time step, which may be in the current frame.
void Engine::ScheduleCall(Component& owner, std::string operation, float delay, float repeat) {
  if (owner.removing_) return;
  calls_.push_back({owner.GetHandle(), std::move(operation), std::max(0.0f, delay), repeat});
}

// With no operation named, all calls of this owner are dropped; IsCallScheduled reads an empty
// name the same way.
void Engine::CancelCalls(const Component& owner, std::string_view operation) {
  std::erase_if(calls_, [&](const ScheduledCall& c) {
    return c.owner == owner.GetHandle() && (operation.empty() || c.operation == operation);
  });
}

bool Engine::IsCallScheduled(const Component& owner, std::string_view operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const ScheduledCall& c) {
    return c.owner == owner.GetHandle() && (operation.empty() || c.operation == operation);
  });
}

// Due calls are copied out and calls_ is brought up to date before an operation runs, so
// operations may schedule or cancel freely. A call with 0.01 s left and a repeat of 0.5 s falls to
// -0.01 in a 0.02 s frame, runs once and is set to 0.49, which keeps its rhythm. However short the
// repeat, it runs at most once per pass.
void Engine::RunScheduledCalls(float dt) {
  if (calls_.empty()) return;
  std::vector<ScheduledCall> due;
  for (auto& c : calls_) {
    c.remaining -= dt;
    if (c.remaining <= kTimeEpsilon && dt > 0) due.push_back(c);
  }
  std::erase_if(calls_, [&](const ScheduledCall& c) { return c.remaining <= kTimeEpsilon && dt > 0 && c.repeat <= 0; });
  for (auto& c : calls_)
    if (c.remaining <= kTimeEpsilon && dt > 0 && c.repeat > 0) c.remaining += c.repeat;
  auto& reg = TypeRegistry::Global();
  for (auto& c : due) {
    // Resolved just before the call, because an operation earlier in this batch may have removed
    // the owner.
    auto* owner = static_cast<Component*>(HandleTable::Resolve(c.owner));
    if (!owner || owner->removing_) continue;
    // Names are looked up when the call fires, so an unknown one is reported here and not by
    // ScheduleCall.
    const OperationInfo* op = reg.FindOperation(owner->TypeName(), c.operation);
    if (!op) {
      Log::Warning("scheduled call: " + std::string(owner->TypeName()) + " has no operation " + c.operation);
      continue;
    }
    op->call(owner, Value());
  }
}

// --- end of frame: removals and scene switches -------------------------------

void Engine::DestroyRemoved() {
  if (!anyRemoved_) return;
  // Compacting the component list under a walk would skip or repeat
  // components; removals wait for the end of the frame for this reason.
  assert(walking_ == 0 && "objects destroyed while the scene is being walked");
  // Disable hooks, then removal hooks, in creation order; hooks may ask for
  // more removals (or add components), so go round until nothing new comes.
  do {
    // Reset before the hooks, so that a Remove made inside one sets it again and brings another
    // round.
    anyRemoved_ = false;
    for (size_t i = 0; i < components_.size(); ++i)
      if (components_[i]->removing_) RunDisable(components_[i]);
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      // Clearing created_ keeps later rounds from repeating the removal hook. A component whose
      // creation hook did not run gets no removal hook.
      if (c->removing_ && c->created_) { c->created_ = false; c->OnRemove(); }
    }
  } while (anyRemoved_);
  // From here on, every list of raw pointers must let go of the dying components before they are
  // freed.
  std::erase_if(pendingStart_, [](Component* c) { return c->removing_; });
  SceneObject::StructureChanged();
  std::vector<Component*> dead;
  std::erase_if(components_, [&](Component* c) {
    if (!c->removing_) return false;
    dead.push_back(c);
    return true;
  });
  auto gone = [](Component* c) { return c->removing_; };
  for (auto* list : {&physicsStepList_, &frameList_, &lateFrameList_, &guiList_}) std::erase_if(*list, gone);
  for (auto& l : typeLists_) std::erase_if(l.items, gone);
  // Components removed on their own (object stays).
  for (auto* c : dead) {
    SceneObject* o = c->owner_;
    // These components are freed along with their object further down.
    if (o->removing_) continue;
    auto& list = o->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
  }
  // Objects: unlink from the hierarchy, then free.
  for (auto& o : objects_) {
    if (!o->removing_) continue;
    // Just the topmost removed object needs unlinking; below it, the parent's child list
    // disappears too. Parents can still be read because no object has been freed yet.
    if (o->parent_ && !o->parent_->removing_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
    } else if (!o->parent_ && o->scene_) {
      auto& roots = o->scene_->roots_;
      roots.erase(std::remove(roots.begin(), roots.end(), o.get()), roots.end());
    }
  }
  // Must come before objects_ is purged, as the test reads the object.
  std::erase_if(stepped_, [](const SteppedObject& s) { return s.object->removing_; });
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->removing_; });
  std::erase_if(sequences_, [](RunningSequence& s) {
    if (!s.coro) return true;
    if (HandleTable::Resolve(s.owner)) return false;
    s.coro.destroy();
    return true;
  });
  std::erase_if(calls_, [](const ScheduledCall& c) { return !HandleTable::Resolve(c.owner); });
}

void Engine::EndOfFrame() {
  DestroyRemoved();
  AdvanceBackgroundLoad();
  if (!pendingScene_.empty()) {
    // Taken out before loading, so a LoadScene called from the new scene's hooks is kept for the
    // end of the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::string error;
    auto job = source_ ? source_->Begin(name, error) : nullptr;
    if (!job) {
      Log::Error("scene '" + name + "' could not be loaded: " + (source_ ? error : "no scene source"));
    } else {
      // Ends when Advance returns 1 or more and looks at the error afterwards, so a job has to
      // reach 1 even when it fails.
      while (job->Advance(error) < 1.0f) {}
      if (!error.empty()) Log::Error("scene '" + name + "' could not be loaded: " + error);
      else SwitchTo(std::move(job), name, nullptr);
    }
  }
}

void Engine::AdvanceBackgroundLoad() {
  if (!backgroundLoad_) return;
  PendingLoad& p = *backgroundLoad_;
  std::string error;
  if (!p.prepared) {
    float f = p.job->Advance(error);
    if (!error.empty()) {
      p.load->error = error;
      p.load->isDone = true;
      Log::Error("scene '" + p.load->sceneName + "' could not be loaded: " + error);
      backgroundLoad_.reset();
      return;
    }
    // Preparation fills the first nine tenths: half done shows 0.45 and fully prepared 0.9.
    // SwitchTo sets the final 1.0.
    p.load->progress = 0.9f * std::clamp(f, 0.0f, 1.0f);
    if (f >= 1.0f) p.prepared = true;
    return;  // activation waits for a later frame so the bar shows 100
  }
  // A prepared load waits here for as long as the holder of the SceneLoad keeps this false.
  if (!p.load->allowSceneActivation) return;
  // Moved out first, so that a hook of the new scene can begin another background load without it
  // being lost when this one ends.
  auto pending = std::move(backgroundLoad_);
  SwitchTo(std::move(pending->job), pending->load->sceneName, pending->load.get());
}

void Engine::UnloadActiveScene() {
  for (auto* root : active_->roots_) Remove(root);
  DestroyRemoved();
}

// The old scene is gone before Instantiate runs, so a failure there does not bring it back: the
// new scene stays active with whatever was built, and that is still born.
bool Engine::SwitchTo(std::unique_ptr<SceneLoadJob> job, const std::string& name, SceneLoad* load) {
  UnloadActiveScene();
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->buildIndex = BuildIndexOf(name);
  Scene* s = scene.get();
  // The old scene record goes; the persistent one stays first.
  std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& x) { return x.get() == active_; });
  scenes_.push_back(std::move(scene));
  active_ = s;
  std::string error;
  size_t before = objects_.size();
  bool ok = job->Instantiate(*this, *s, error);
  if (!ok) {
    Log::Error("scene '" + name + "' could not be loaded: " + error);
    if (load) load->error = error;
    if (lastError_) *lastError_ = error;
  }
  // Objects already born during Instantiate are left out. The separate list also lets hooks create
  // objects, and so grow objects_, while Birth runs.
  std::vector<SceneObject*> fresh;
  for (size_t i = before; i < objects_.size(); ++i)
    if (!objects_[i]->born_) fresh.push_back(objects_[i].get());
  // Marked done before Birth, so creation hooks of the new scene see the load as finished.
  if (load) {
    load->progress = 1.0f;
    load->isDone = true;
  }
  Birth(fresh);
  return ok;
}

int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

void Engine::SetSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

// Just stores the name; with several requests in one frame the last wins, and errors show up in
// EndOfFrame.
void Engine::LoadScene(std::string_view name) { pendingScene_ = std::string(name); }

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("no scene at build position " + std::to_string(buildIndex));
    return;
  }
  LoadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

// On failure the caller still gets an object, already done and carrying the error, so it can poll
// it like a running load. A background load in progress is not disturbed in that case.
std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneName = std::string(name);
  std::string error;
  auto job = source_ ? source_->Begin(name, error) : nullptr;
  if (!job) {
    load->error = source_ ? error : "no scene source";
    load->isDone = true;
    Log::Error("scene '" + load->sceneName + "' could not be loaded: " + load->error);
    return load;
  }
  // A newer request replaces one still preparing.
  backgroundLoad_ = std::make_unique<PendingLoad>(PendingLoad{load, std::move(job), false});
  return load;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    auto load = std::make_shared<SceneLoad>();
    load->error = "no scene at build position " + std::to_string(buildIndex);
    load->isDone = true;
    Log::Error(load->error);
    return load;
  }
  return LoadSceneInBackground(buildList_[static_cast<size_t>(buildIndex)]);
}

// Switches at once and so destroys the old scene's objects, which trips the assertion in
// DestroyRemoved if a component walk is under way.
bool Engine::LoadSceneNow(std::string_view name, std::string* errorOut) {
  std::string error;
  auto job = source_ ? source_->Begin(name, error) : nullptr;
  if (job) {
    while (job->Advance(error) < 1.0f) {}
  } else if (!source_) {
    error = "no scene source";
  }
  if (!job || !error.empty()) {
    if (errorOut) *errorOut = error;
    Log::Error("scene '" + std::string(name) + "' could not be loaded: " + error);
    return false;
  }
  // Lets SwitchTo pass an Instantiate error to the caller's string. It is reset right after, as
  // that string belongs to the caller.
  lastError_ = errorOut;
  bool ok = SwitchTo(std::move(job), std::string(name), nullptr);
  lastError_ = nullptr;
  return ok;
}

// --- scenes -----------------------------------------------------------------

SceneObject* Scene::Find(std::string_view path) const {
  // "Level/Door/Lock" splits into the root name "Level" and "Door/Lock" for FindChild. If one root
  // named "Level" lacks that child, the next root of the same name is tried. Inactive objects
  // count.
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->name != head || r->IsRemoving()) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneObject* o = r->FindChild(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

}  // namespace hc
