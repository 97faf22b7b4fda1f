#pragma once
// The engine: owns every scene object, the scenes, the subsystems, frame time,
// delayed sequences and scheduled calls, and runs the frame loop:
//
//   input -> start steps -> fixed physics steps (0.02 s, accumulated from
//   scaled time; physics-step hooks, then systems: simulation, contacts and
//   triggers, root motion) -> start steps -> per-frame steps -> delayed
//   sequences and scheduled calls -> animation -> late frame -> render,
//   immediate GUI -> end of frame (removals, background load, scene switch).
//
// Game code reaches it through Engine::Current(); one engine runs at a time.
// A behaviour's header includes platform/core/Behaviour.h (and declares
// `class Engine;` where it names it); only the .cpp files that call the engine
// include this, so a change to the frame loop rebuilds those alone.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"  // and the other pieces, for whoever includes the engine for all
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/System.h"
#include "platform/core/Time.h"

namespace hc {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- the frame loop ------------------------------------------------------
  // Runs one frame that took `unscaledDt` seconds of real time.
  void Frame(float unscaledDt);
  // Draws the scene as it stands once more, with no time passing and no
  // behaviour run but the GUI: for a picture that must answer while the
  // game stands still (a paused replay's free camera).
  void Redraw();
  TimeState& TimeData() { return time_; }
  std::mt19937_64& Rng() { return rng_; }
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // --- drawn poses between physics steps ----------------------------------
  // Objects moved by physics steps (a body's object) are drawn interpolated
  // between their poses after the last two steps; each call with `on` true
  // counts once, as many calls with false undo it.
  void InterpolateSteps(SceneObject& object, bool on);

  // --- objects -------------------------------------------------------------
  // A new empty object, born at once, as a root of the active scene or a child.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // For loaders: an object whose creation hooks wait for Birth.
  SceneObject* CreateUnborn(std::string name, Scene* scene, SceneObject* parent);
  // Runs the creation (and enable) hooks of freshly built objects, in order.
  void Birth(const std::vector<SceneObject*>& objects);
  // Removal takes effect at the end of the frame, children included.
  void Remove(SceneObject* object);
  void Remove(Component* component);
  // Moves the object's root into the persistent scene.
  void KeepAcrossScenes(SceneObject* object);

  // Active objects only, in scene order: by name, or a path from a root.
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // Each type asked for keeps its own list, in creation order, updated as
  // components come and go; a look-up walks only that list.
  template <class T>
  T* FindComponent() const {
    for (auto* c : ListOf<T>())
      if (!c->removing_ && c->Owner().ActiveInHierarchy()) return Cast<T>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    const std::vector<Component*>& all = ListOf<T>();
    std::vector<T*> out;
    out.reserve(all.size());  // one allocation, not one per doubling
    for (auto* c : all)
      if (!c->removing_ && c->Owner().ActiveInHierarchy()) out.push_back(Cast<T>(c));
    return out;
  }
  // By registered type name (base types count), active objects only.
  Component* FindComponent(std::string_view typeName) const;
  // Any object of any scene by path from a root, inactive ones too.
  SceneObject* FindByPath(std::string_view path) const;

  // --- scenes --------------------------------------------------------------
  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  void SetSceneSource(std::unique_ptr<SceneSource> source);
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  // Switches at the end of this frame. Unknown names are logged.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  // Prepares over several frames (also while paused), then switches.
  std::shared_ptr<SceneLoad> LoadSceneInBackground(std::string_view name);
  std::shared_ptr<SceneLoad> LoadSceneInBackground(int buildIndex);
  // Loads a scene now, outside the frame loop (start-up, tests). False on error.
  bool LoadSceneNow(std::string_view name, std::string* error = nullptr);

  // --- delayed sequences and scheduled calls -------------------------------
  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(SequenceId id);
  void StopSequences(const Component& owner);
  // Calls the registered operation `operation` of `owner` after `delay` scaled
  // seconds, then every `repeat` seconds when repeat > 0.
  void ScheduleCall(Component& owner, std::string operation, float delay, float repeat = 0);
  void CancelCalls(const Component& owner, std::string_view operation = {});
  bool IsCallScheduled(const Component& owner, std::string_view operation = {}) const;
  size_t RunningSequenceCount() const;

  // --- subsystems ----------------------------------------------------------
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back({std::type_index(typeid(T)), std::move(system)});
    return raw;
  }
  // The system registered as T (or derived from T).
  template <class T>
  T* GetSystem() const {
    // Every T::Current() asks this, many times a frame. Systems are only ever
    // added, at the end, so the first match once found stays the first match.
    const std::size_t slot = SystemSlot<T>();
    if (slot < systemCache_.size() && systemCache_[slot]) return static_cast<T*>(systemCache_[slot]);
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.system.get())) {
        if (slot >= systemCache_.size()) systemCache_.resize(slot + 1, nullptr);
        systemCache_[slot] = t;
        return t;
      }
    return nullptr;
  }

  // Every live component in creation order (for tools and the scenario runner).
  const std::vector<Component*>& AllComponents() const { return components_; }
  std::vector<SceneObject*> AllObjects() const;

 private:
  friend class SceneObject;
  friend class Component;

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<System> system;
  };
  struct RunningSequence {
    uint64_t id;
    Handle owner;
    Sequence::Handle coro;
  };
  struct ScheduledCall {
    Handle owner;
    std::string operation;
    double remaining;
    float repeat;
  };
  struct PendingLoad {
    std::shared_ptr<SceneLoad> load;
    std::unique_ptr<SceneLoadJob> job;
    bool prepared = false;
  };

  struct TypeList {
    std::type_index type;
    bool (*matches)(const Component*);
    std::vector<Component*> items;
  };
  template <class T>
  static T* Cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
  }
  template <class T>
  const std::vector<Component*>& ListOf() const {
    const std::type_index want(typeid(T));
    for (auto& l : typeLists_)
      if (l.type == want) return l.items;
    return AddTypeList(want, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }
  const std::vector<Component*>& AddTypeList(std::type_index type, bool (*matches)(const Component*)) const;

  void Register(Component* c);
  void OnAttached(Component* c);
  void RunCreate(Component* c);
  void RunEnable(Component* c);
  void RunDisable(Component* c);
  void ActivationChanged(SceneObject* root, bool active);
  void RunPendingStarts();
  template <class F>
  void ForEachRunning(const std::vector<Component*>& list, F&& f);
  void ResumeSequences();
  void RunScheduledCalls(float dt);
  bool ResumeOne(RunningSequence& s);
  void EndOfFrame();
  void DestroyRemoved();
  bool SwitchTo(std::unique_ptr<SceneLoadJob> job, const std::string& name, SceneLoad* load);
  void UnloadActiveScene();
  int BuildIndexOf(std::string_view name) const;
  void AdvanceBackgroundLoad();
  void StepPosesBefore();
  void StepPosesAfter();
  void SetDrawnPoses();

  TimeState time_;
  std::mt19937_64 rng_{0};
  bool quitRequested_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<Component*> components_;                 // creation order
  // Per hook, the components whose class overrides it, in creation order.
  std::vector<Component*> physicsStepList_, frameList_, lateFrameList_, guiList_;
  mutable std::deque<TypeList> typeLists_;  // a deque: lists stay put as more are added
  std::vector<Component*> pendingStart_;
  struct SteppedObject {
    SceneObject* object;
    int uses = 1;
    Vec3 before{0}, after{0};               // world positions around the last step
    Quat beforeTurn{1, 0, 0, 0}, afterTurn{1, 0, 0, 0};
    uint64_t stamp = 0;                     // the object's transform stamp after it
    bool stepped = false;                   // a step has run since it was enlisted
  };
  std::vector<SteppedObject> stepped_;
  bool anyRemoved_ = false;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  std::unique_ptr<SceneSource> source_;
  std::vector<std::string> buildList_;
  std::string pendingScene_;  // direct load at the end of the frame
  std::unique_ptr<PendingLoad> backgroundLoad_;
  std::vector<RunningSequence> sequences_;
  // The sequence being resumed now. Stopping it from inside itself (it hides
  // its own object, say) must not free the frame it runs on: it is only
  // marked, and destroyed once it has suspended again.
  void* resuming_ = nullptr;
  bool resumingStopped_ = false;
  void DestroySequence(RunningSequence& s);
  std::vector<ScheduledCall> calls_;
  uint64_t nextSequenceId_ = 1;
  std::vector<SystemEntry> systems_;
  // GetSystem's answers by the asked type's slot; null for not asked or not found.
  mutable std::vector<void*> systemCache_;
  static std::size_t NextSystemSlot();
  template <class T>
  static std::size_t SystemSlot() {
    static const std::size_t slot = NextSystemSlot();
    return slot;
  }
  int walking_ = 0;  // >0 while a component walk is under way; DestroyRemoved asserts it is 0
  std::string* lastError_ = nullptr;  // where LoadSceneNow wants the reason
};

}  // namespace hc
