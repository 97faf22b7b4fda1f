#include "autoplay/TaskSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"

namespace hc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The milk's lean: how long the cat has leant into the bowl.
struct MilkMemory : TaskMemory {
  double leaning = 0;
  void Performing() override { leaning = 0; }
};

// Where the mouse was a frame ago, and how fast it goes.
struct MouseMemory : TaskMemory {
  Vec3 lastMouse{0};
  bool haveMouse = false;
  Vec3 mouseVel{0};
};

}  // namespace

bool Alive(SceneObject* o) { return o && !o->IsRemoving() && o->ActiveInHierarchy(); }

std::vector<SceneObject*> Tagged(const std::string& tag) {
  std::vector<SceneObject*> out;
  for (SceneObject* o : Engine::Current().FindAllWithTag(tag))
    if (Alive(o)) out.push_back(o);
  return out;
}

std::string At(Vec3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return buf;
}

bool BoxOf(SceneObject* o, Vec3& center, Vec3& half) {
  auto* c = o ? o->GetComponent<BoxCollider>() : nullptr;
  if (!c) return false;
  center = o->TransformPoint(c->center);
  half = glm::abs(c->size * o->LossyScale()) * 0.5f;
  return true;
}

uint64_t HandleKey(SceneObject* o) {
  const Handle h = o->GetHandle();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

void Turn::NoteFail(Mover::Status st, const std::string& what) {
  if (st == Mover::Status::NoPath) s.why = "no path to " + what + " at " + At(t->Position());
  if (st == Mover::Status::Stuck && s.mover.stuck >= 3) s.why = "stuck at " + At(p) + " going to " + what;
  if (st == Mover::Status::NoPath || s.mover.stuck >= 12) {
    if (kind.letBe) s.given.insert(HandleKey(t));
    s.target = nullptr;
    s.mover.Reset();
  }
}

namespace {

// --- milk: lean into the bowl until the drink starts ---------------------------
void StepMilk(Turn& turn) {
  Pilot& s = turn.s;
  MilkMemory& m = s.Memory<MilkMemory>();
  const Vec3 p = turn.p, o = turn.o;
  NavGoal g{o, 0.5f, o.y - 0.1f, o.y + 0.2f};
  if (Flat(p, o) <= 0.55f && turn.cat.isGrounded) {
    m.leaning += turn.dt;
    SteerTowards(turn.input, p, o.x, o.z, 1.0f, false);
    if (m.leaning > 4) {  // not drinking: come at it afresh
      m.leaning = 0;
      s.mover.Reset();
      s.mover.goal = NavGoal{};
    }
    return;
  }
  turn.NoteFail(s.mover.Step(turn.cat, g, turn.dt), turn.name);
}

// --- bath: into the tub and stand there -----------------------------------------
void StepBath(Turn& turn) {
  Vec3 c{0}, h{0};
  if (!BoxOf(turn.t, c, h)) c = turn.o;
  NavGoal g{c, std::max(0.15f, std::min(h.x, h.z) - 0.1f), c.y - h.y - 0.2f, c.y + h.y};
  const auto st = turn.s.mover.Step(turn.cat, g, turn.dt);
  if (st == Mover::Status::Arrived) SetStick(turn.input, 0, 0);
  else turn.NoteFail(st, turn.name);
}

// --- mice: run at where the mouse is going ---------------------------------------
void StepMouse(Turn& turn) {
  Pilot& s = turn.s;
  MouseMemory& m = s.Memory<MouseMemory>();
  const float dt = turn.dt;
  const Vec3 p = turn.p, o = turn.o;
  const Vec3 mv = m.haveMouse && dt > 0 ? (o - m.lastMouse) / dt : Vec3(0);
  m.lastMouse = o;
  m.haveMouse = true;
  m.mouseVel = m.mouseVel * 0.8f + mv * 0.2f;
  const float d = Flat(p, o);
  const float lead = std::min(d / std::max(s.speed, 1.0f), 0.8f);
  Vec3 aim = o + Vec3(m.mouseVel.x, 0, m.mouseVel.z) * lead;
  if (!s.grid.LineWalkable(p, aim)) aim = o;
  if (d < 2.0f && turn.cat.isGrounded && s.grid.LineWalkable(p, aim)) {
    SteerTowards(turn.input, p, aim.x, aim.z, 1.0f, false);
    return;
  }
  NavGoal g{aim, 0.4f, -0.2f, o.y + 0.3f};
  turn.NoteFail(s.mover.Step(turn.cat, g, dt, 0.4), turn.name);
}

// --- the key, then the gate ---------------------------------------------------------
SceneObject* TheKey() { return Engine::Current().FindWithTag("key"); }

bool Carrying(SceneObject* key, const AnimalController& cat) { return key && key->IsChildOf(cat.Owner()); }

Targets KeyTargets(Pilot&, const AnimalController& cat, bool) {
  Targets out;
  SceneObject* key = TheKey();
  out.last = Carrying(key, cat);
  if (out.last) {
    if (SceneObject* gate = Engine::Current().FindWithTag("gate")) out.list.push_back(gate);
  } else if (key) {
    out.list.push_back(key);
  }
  return out;
}

void StepKey(Turn& turn) {
  Pilot& s = turn.s;
  AnimalController& cat = turn.cat;
  InputSystem& input = turn.input;
  const float dt = turn.dt;
  const Vec3 p = turn.p, o = turn.o;
  if (!Carrying(TheKey(), cat)) {
    NavGoal g{o, 0.3f, o.y - 0.8f, o.y + 0.1f};
    const auto st = s.mover.Step(cat, g, dt);
    if (st == Mover::Status::Arrived || (st != Mover::Status::Moving && Flat(p, o) < 0.8f)) {
      // Up there: a hop brushes it.
      SteerTowards(input, p, o.x, o.z, 0.6f, false);
      if (cat.isGrounded && s.sinceJumpTap > 1.0 && o.y - p.y > 0.3f) {
        TapJump(input);
        s.sinceJumpTap = 0;
      }
      return;
    }
    if (st == Mover::Status::NoPath) {
      // No surface up there: the floor below it, and a hop.
      NavGoal low{o, 0.6f, -0.2f, 0.2f};
      const auto st2 = s.mover.Step(cat, low, dt);
      if (st2 == Mover::Status::NoPath) s.why = "no path to the key at " + At(o);
    }
    return;
  }
  Vec3 c{0}, h{0};
  if (!BoxOf(turn.t, c, h)) c = o;
  NavGoal g{c, 0.3f, -0.2f, c.y + 0.5f};
  const auto st = s.mover.Step(cat, g, dt);
  if (st == Mover::Status::Arrived) SteerTowards(input, p, c.x, c.z, 0.5f, false);
  else turn.NoteFail(st, "the gate");
}

// --- things to knock down: off the surface at its nearest edge ---------------------
void StepKnockDown(Turn& turn) {
  Pilot& s = turn.s;
  AnimalController& cat = turn.cat;
  InputSystem& input = turn.input;
  const float dt = turn.dt;
  const Vec3 p = turn.p, o = turn.o;
  const std::string& name = turn.name;
  if (o.y < 0.15f) {
    // Lying on another fallen piece: walked into, it slides off onto the floor.
    if (cat.isGrounded && p.y < 0.1f && Flat(p, o) < 0.6f) SteerTowards(input, p, o.x, o.z, 0.6f, false);
    else turn.NoteFail(s.mover.Step(cat, NavGoal{Vec3(o.x, 0, o.z), 0.45f, -0.05f, 0.1f}, dt), name);
    if (s.onTarget > 30) turn.NoteFail(Mover::Status::Stuck, name + " (pushed for 30 s)");
    return;
  }
  float top = 0;
  if (!s.grid.SurfaceBelow(o.x, o.z, o.y + 0.05f, top)) top = o.y - 0.05f;
  // Tipped over the edge, a glass or a book hangs out past the top it rests
  // on: under its middle is the floor, and the cat would go there, under the
  // table, to push it. The top is the highest one just round it.
  if (o.y - top > 0.25f) {
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.78539816f;
      for (float r : {0.1f, 0.2f}) {
        float y = 0;
        if (s.grid.SurfaceBelow(o.x + std::cos(a) * r, o.z + std::sin(a) * r, o.y + 0.05f, y) && y > top) top = y;
      }
    }
  }
  Vec3 edgeDir{1, 0, 0};
  float edge = kInf;
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * 0.39269908f + static_cast<float>(s.seed % 7) * 1e-3f;
    const Vec3 d{std::cos(a), 0, std::sin(a)};
    for (float r = 0.05f; r < 2.0f; r += 0.05f) {
      float y = 0;
      const Vec3 q = o + d * r;
      if (!s.grid.SurfaceBelow(q.x, q.z, top + 0.01f, y) || y < top - 0.05f) {
        // Room behind it for the cat to stand on the same surface.
        const Vec3 stand = o - d * 0.45f;
        if (r < edge && s.grid.NodeAt(Vec3(stand.x, top, stand.z), 0.08f) >= 0) edge = r, edgeDir = d;
        break;
      }
    }
  }
  const Vec3 stand = o - edgeDir * 0.45f;
  const Vec3 off = o + edgeDir * (edge + 0.6f);
  const bool onSurface = cat.isGrounded && std::fabs(p.y - top) < 0.08f;
  if (onSurface && Flat(p, o) < 0.8f) {
    bool through = false;
    const Vec3 aim = PushAim(p, o, off, through);
    SteerTowards(input, p, aim.x, aim.z, 0.5f, !through);
  } else {
    NavGoal g{Vec3(stand.x, top, stand.z), 0.15f, top - 0.05f, top + 0.1f};
    turn.NoteFail(s.mover.Step(cat, g, dt), name);
  }
  if (s.onTarget > 30) turn.NoteFail(Mover::Status::Stuck, name + " (pushed for 30 s)");
}

// On the floor already; between that and the tops is one that came down on
// a piece fallen before it and never met the floor itself.
bool Fallen(Pilot&, const SceneObject& o) { return o.Position().y < 0.05f; }

// The kinds, by the objective's keyword; the last, for any other keyword,
// is the things to knock down.
const TaskKind kKinds[] = {
    {.keyword = "milk", .step = StepMilk},
    {.keyword = "bath", .step = StepBath},
    {.keyword = "mouse", .roam = true, .step = StepMouse},
    {.keyword = "key", .targets = KeyTargets, .letBe = false, .step = StepKey},
    {.keyword = "trash", .look = LookAtGarbageArea, .done = TrashInArea, .watchStill = true, .step = StepTrash},
    {.keyword = "", .done = Fallen, .step = StepKnockDown},
};

}  // namespace

const TaskKind& KindFor(std::string_view keyword) {
  for (const TaskKind& k : kKinds)
    if (k.keyword == keyword) return k;
  return kKinds[std::size(kKinds) - 1];
}

}  // namespace hc
