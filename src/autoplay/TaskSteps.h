#pragma once
// The autopilot's task kinds. The frame loop (Autopilot.cpp) presses play,
// bakes the grid, chooses the target, plans the coin tour and walks to its
// coins; what to do at the target is one step function a kind, chosen from
// the table below by the objective's keyword, on the shared steering
// (Steering.h). A new kind is one entry in the table and its step function.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay/NavGrid.h"
#include "autoplay/Steering.h"
#include "platform/core/Ref.h"

namespace hc {

class AnimalController;
class InputSystem;
class SceneObject;

// What a kind keeps from frame to frame of its own (the trash's push plan).
struct TaskMemory {
  virtual ~TaskMemory() = default;
  // The cat performs (drinks, eats a mouse): the controls are away this frame.
  virtual void Performing() {}
  // The frame loop let the target be (the cat stood still): no push goes on.
  virtual void LetBe() {}
  // Words for the trace line.
  virtual std::string Trace() const { return {}; }
};

// The bot's memory, shared by the frame loop and the kinds' steps.
struct Pilot {
  int level = 0;
  uint64_t seed = 0;
  std::string keyword;      // the objective's task keyword
  double time = 0;          // game seconds since the first step
  double sincePlay = 0;
  bool pressedPlay = false;
  bool baked = false;
  bool gridTold = false;    // the trace has named the grid's size
  NavGrid grid;
  Mover mover;
  Ref<SceneObject> target;  // what the bot works on now
  Ref<SceneObject> coin;    // a coin it detours for
  double sinceChoice = 100;
  double onTarget = 0;       // seconds spent on the current target
  std::set<uint64_t> given;  // targets given up on, by handle
  std::string why;           // the latest reason it could not go on
  float speed = 2.5f;        // the cat's ground speed at full stick, learnt as it runs
  double sinceJumpTap = 10;
  double onCoin = 0;
  double sinceGiven = 0;
  double watch = 0;          // seconds since the last look at whether the cat moves
  Vec3 watchFrom{0};
  bool toured = false;                 // the coin tour before the last target is planned
  std::vector<Ref<SceneObject>> tour;  // its coins still to take, in order
  std::unique_ptr<TaskMemory> memory;  // the kind's own, made at its first use

  template <class T>
  T& Memory() {
    if (!dynamic_cast<T*>(memory.get())) memory = std::make_unique<T>();
    return static_cast<T&>(*memory);
  }
};

struct TaskKind;

// One frame's work on the target: what the cat and the target are, and the
// input to press.
struct Turn {
  Pilot& s;
  const TaskKind& kind;
  AnimalController& cat;
  InputSystem& input;
  float dt;
  Vec3 p;            // the cat
  SceneObject* t;    // the target
  Vec3 o;            // where the target is
  std::string name;  // its name, for the reasons
  // Notes what the mover met on the way to `what`: the reason, and a target
  // it cannot reach let be for a while.
  void NoteFail(Mover::Status st, const std::string& what);
};

// The targets still to do, and whether doing them all ends the level (the
// key is only half of its task: the gate comes after it).
struct Targets {
  std::vector<SceneObject*> list;
  bool last = true;
};

struct TaskKind {
  std::string_view keyword;  // empty: any other keyword, things to knock down
  // Looks once a frame before the targets are chosen; a message ends the run.
  std::string (*look)(Pilot& s) = nullptr;
  // The targets; `withGiven`: those let be for a while too. Null: the
  // objects tagged with the keyword for which `done` is false.
  Targets (*targets)(Pilot& s, const AnimalController& cat, bool withGiven) = nullptr;
  bool (*done)(Pilot& s, const SceneObject& o) = nullptr;
  bool roam = false;        // the targets move (mice): all count as together, chosen afresh each second
  bool letBe = true;        // a target it cannot reach is let be a while
  bool watchStill = false;  // a cat that stands still three seconds lets the target be
  void (*step)(Turn& turn) = nullptr;
};

// The kind for a keyword (the last entry, things to knock down, for any other).
const TaskKind& KindFor(std::string_view keyword);

// Shared by the steps.
bool Alive(SceneObject* o);
std::vector<SceneObject*> Tagged(const std::string& tag);
std::string At(Vec3 p);
// The world box of an object's box collider (a trigger volume's area).
bool BoxOf(SceneObject* o, Vec3& center, Vec3& half);
uint64_t HandleKey(SceneObject* o);

// The trash kind, the biggest, has a file of its own (TrashStep.cpp).
void StepTrash(Turn& turn);
std::string LookAtGarbageArea(Pilot& s);
bool TrashInArea(Pilot& s, const SceneObject& o);

}  // namespace hc
