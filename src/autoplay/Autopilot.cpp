#include "autoplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "autoplay/CoinTour.h"
#include "autoplay/NavGrid.h"
#include "autoplay/Steering.h"
#include "cat/AnimalController.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace hc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

bool Alive(SceneObject* o) { return o && !o->IsRemoving() && o->ActiveInHierarchy(); }

std::vector<SceneObject*> Tagged(const std::string& tag) {
  std::vector<SceneObject*> out;
  for (SceneObject* o : Engine::Current().FindAllWithTag(tag))
    if (Alive(o)) out.push_back(o);
  return out;
}

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string At(Vec3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return buf;
}

// The static solids of the running scene, as the physics world holds them:
// enabled box colliders that are not triggers and move with no body.
std::vector<NavBox> StaticSolids() {
  std::vector<NavBox> out;
  for (BoxCollider* c : Engine::Current().FindComponents<BoxCollider>()) {
    if (!c->IsEnabled() || c->isTrigger || c->AttachedBody()) continue;
    const SceneObject& o = c->Owner();
    NavBox b;
    b.center = o.TransformPoint(c->center);
    b.halfExtents = glm::abs(c->size * o.LossyScale()) * 0.5f;
    b.rotation = o.Rotation();
    out.push_back(b);
  }
  return out;
}

// The world box of an object's box collider (a trigger volume's area).
bool BoxOf(SceneObject* o, Vec3& center, Vec3& half) {
  auto* c = o ? o->GetComponent<BoxCollider>() : nullptr;
  if (!c) return false;
  center = o->TransformPoint(c->center);
  half = glm::abs(c->size * o->LossyScale()) * 0.5f;
  return true;
}

}  // namespace

// Walks the cat along a path on the grid: straight walks with the stick,
// jump links with a tap of Jump near the landing and the flight steered
// down onto it, drops by walking off. It notices when the cat makes no
// headway and tries a hop and a fresh plan.
struct Mover {
  enum class Status { Moving, Arrived, NoPath, Stuck };
  const NavGrid* grid = nullptr;
  InputSystem* input = nullptr;
  uint64_t seed = 0;
  std::vector<NavWaypoint> path;
  size_t next = 0;
  NavGoal goal;
  bool planned = false;
  double sincePlan = 0;
  double sinceJump = 10;
  int jumps = 0;          // taps for the current jump link
  bool jumped = false;    // the last tap has not come down yet
  Vec3 lastP{0};
  bool haveLast = false;
  Vec3 velocity{0};
  Vec3 checkP{0};         // where the cat was at the last headway check
  double sinceCheck = 0;
  int stuck = 0;          // headway checks failed for this goal
  double perched = 0;     // seconds neither standing nor moving
  std::string lastError;  // the input's refusal of the last press, if any

  void Reset() {
    planned = false;
    jumped = false;
    path.clear();
    stuck = 0;
    jumps = 0;
  }

  bool Plan(Vec3 p) {
    sincePlan = 0;
    next = 1;
    jumps = 0;
    jumped = false;
    planned = grid->FindPath(p, goal, path, seed + static_cast<uint64_t>(stuck));
    if (planned && path.size() < 2) next = 0;
    return planned;
  }

  // The nearest point on rings round the cat from which the goal can be
  // planned, in `escape`; false when there is none within two metres.
  Vec3 escape{0};
  bool Escape(Vec3 p) {
    std::vector<NavWaypoint> probe;
    for (float r = 0.4f; r <= 2.0f; r += 0.4f) {
      for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 0.5235988f;  // 30 degrees
        const Vec3 q{p.x + r * std::cos(a), p.y, p.z + r * std::sin(a)};
        if (grid->NodeNear(q, 0.1f) < 0 || !grid->FindPath(q, goal, probe, seed)) continue;
        escape = q;
        return true;
      }
    }
    return false;
  }

  bool AtGoal(Vec3 p, bool grounded) const {
    return grounded && Flat(p, goal.point) <= goal.reach + 0.05f && p.y >= goal.minY - 0.1f &&
           p.y <= goal.maxY + 0.15f;
  }

  // One frame towards `g`; `replanEvery` seconds (moving targets) or when
  // the goal moved, a fresh plan.
  Status Step(const AnimalController& cat, const NavGoal& g, float dt, double replanEvery = 4.0) {
    const Vec3 p = cat.Owner().Position();
    velocity = haveLast && dt > 0 ? (p - lastP) / dt : Vec3(0);
    lastP = p;
    haveLast = true;
    sincePlan += dt;
    sinceJump += dt;
    const bool moved = Flat(g.point, goal.point) > 0.3f || std::fabs(g.point.y - goal.point.y) > 0.2f;
    goal = g;
    // Perched on an edge (a table's rim, a chair's back), neither flying nor
    // standing, and not moving: a hop with the stick hard over, a different
    // way each time, since the way to the goal may be what holds it there.
    perched = !cat.isGrounded && glm::length(velocity) < 0.05f ? perched + dt : 0;
    if (perched > 1.0) {
      perched = 0;
      ++stuck;
      planned = false;
      jumped = false;
      jumps = 0;
      const float a = std::atan2(goal.point.z - p.z, goal.point.x - p.x) + static_cast<float>(stuck) * 2.0944f;
      lastError = SteerTowards(*input, p, p.x + std::cos(a), p.z + std::sin(a), 1.0f, false);
      if (lastError.empty()) lastError = TapJump(*input);
      return Status::Stuck;
    }
    if (AtGoal(p, cat.isGrounded)) {
      SetStick(*input, 0, 0);
      return Status::Arrived;
    }
    const bool inFlight = jumped || (!cat.isGrounded && jumps > 0);
    if (!cat.isGrounded && !inFlight && !planned) return Status::Moving;  // falling: plan where it lands
    if (!inFlight && (!planned || moved || sincePlan > replanEvery)) {
      if (!Plan(p)) {
        // Off the grid (under a desk whose cells are too low to plan on, say):
        // walk out to the nearest place a path starts from before giving up.
        if (cat.isGrounded && Escape(p)) {
          lastError = SteerTowards(*input, p, escape.x, escape.z, 0.8f, false);
          return Headway(p, cat, dt) ? Status::Moving : Status::Stuck;
        }
        SetStick(*input, 0, 0);
        return Status::NoPath;
      }
    }
    if (next >= path.size()) {
      // The last point reached but not the goal: go straight at it.
      lastError = SteerTowards(*input, p, goal.point.x, goal.point.z, 0.6f);
      return Headway(p, cat, dt) ? Status::Moving : Status::Stuck;
    }
    const NavWaypoint& wp = path[next];
    if (wp.link == NavLink::Jump) return JumpStep(cat, p, wp);
    // On the ground, walk on to a later point of the same walk when the
    // straight line there is clear: the path's corners are cut as a player would.
    if (cat.isGrounded) {
      const int here = grid->NodeNear(p, 0.3f);
      while (here >= 0 && next + 1 < path.size() && path[next + 1].link == NavLink::Walk && wp.link == NavLink::Walk &&
             grid->LineWalkable(grid->NodePosition(here), path[next + 1].point))
        ++next;
    }
    const NavWaypoint& w = path[next];
    const bool last = next + 1 == path.size();
    const float d = Flat(p, w.point);
    const bool reached = w.link == NavLink::Drop ? (cat.isGrounded && std::fabs(p.y - w.point.y) < 0.15f && d < 0.35f)
                                                 : (d < (last ? 0.1f : 0.2f) && std::fabs(p.y - w.point.y) < 0.3f);
    if (reached) {
      ++next;
      jumps = 0;
      if (next >= path.size()) return Status::Moving;
    }
    const NavWaypoint& aim = path[std::min(next, path.size() - 1)];
    if (aim.link == NavLink::Jump) return JumpStep(cat, p, aim);
    lastError = SteerTowards(*input, p, aim.point.x, aim.point.z, 1.0f, next + 1 == path.size());
    return Headway(p, cat, dt) ? Status::Moving : Status::Stuck;
  }

  // A jump link: a run from its take-off at the landing, a tap of Jump at
  // the take-off, the flight steered down onto the landing; a cat back on
  // the floor short of it goes back to the take-off and tries again.
  Status JumpStep(const AnimalController& cat, Vec3 p, const NavWaypoint& wp) {
    const Vec3 takeoff = next > 0 ? path[next - 1].point : p;
    const float dLand = Flat(p, wp.point);
    if (jumped && cat.isGrounded && sinceJump > 0.3f) {
      if (p.y >= wp.point.y - 0.06f && dLand < 0.45f) {
        ++next;
        jumps = 0;
        jumped = false;
        return Status::Moving;
      }
      jumped = false;  // fell short: again from the take-off
    }
    if (jumps >= 4) {
      ++stuck;
      planned = false;
      jumps = 0;
      return Status::Stuck;
    }
    sinceCheck = 0;
    checkP = p;
    if (!cat.isGrounded && sinceJump > 2.0) {
      // Caught on an edge (between a chair's back and a desk, say), neither
      // flying nor standing: back to the take-off and plan afresh.
      ++stuck;
      planned = false;
      jumped = false;
      jumps = 0;
      sinceJump = 0;
      lastError = SteerTowards(*input, p, takeoff.x, takeoff.z, 1.0f, false);
      if (lastError.empty()) lastError = TapJump(*input);
      return Status::Stuck;
    }
    if (!cat.isGrounded) {
      lastError = SteerInFlight(*input, cat, p, velocity, wp.point.x, wp.point.z, wp.point.y);
      return Status::Moving;
    }
    if (jumped) return Status::Moving;  // the tap is on its way to the next physics step
    const float span = Flat(takeoff, wp.point);
    if (Flat(p, takeoff) > 0.2f && dLand > span - 0.1f) {
      lastError = SteerTowards(*input, p, takeoff.x, takeoff.z, 1.0f, false);
      return Status::Moving;
    }
    lastError = TapJump(*input);
    sinceJump = 0;
    ++jumps;
    jumped = true;
    lastError = SteerTowards(*input, p, wp.point.x, wp.point.z, 0.8f, false);
    return Status::Moving;
  }

  // False when the cat has not moved 0.12 m in the last second of steering:
  // it hops once and plans afresh.
  bool Headway(Vec3 p, const AnimalController& cat, float dt) {
    sinceCheck += dt;
    if (sinceCheck < 1.0) return true;
    const bool ok = glm::length(p - checkP) > 0.12f || !cat.isGrounded;
    sinceCheck = 0;
    checkP = p;
    if (ok) return true;
    ++stuck;
    TapJump(*input);
    planned = false;
    return false;
  }
};

struct Autopilot::State {
  int level = 0;
  uint64_t seed = 0;
  double time = 0;          // game seconds since the first step
  double sincePlay = 0;
  bool pressedPlay = false;
  bool baked = false;
  NavGrid grid;
  Mover mover;
  Ref<SceneObject> target;  // what the bot works on now
  Ref<SceneObject> coin;    // a coin it detours for
  double sinceChoice = 100;
  double onTarget = 0;      // seconds spent on the current target
  double leaning = 0;
  std::set<uint64_t> given;  // targets given up on, by handle
  std::string why;           // the latest reason it could not go on
  Vec3 lastMouse{0};
  bool haveMouse = false;
  Vec3 mouseVel{0};
  float speed = 2.5f;        // the cat's ground speed at full stick, learnt as it runs
  double sinceJumpTap = 10;
  double onCoin = 0;
  double sinceGiven = 0;
  std::vector<float> toArea;  // trash: walking cost from each node to the garbage area
  Vec3 pushDir{0};
  bool pushing = false;       // lined up behind the piece and walking through it
  uint64_t pushPiece = 0;     // the piece the push memory below belongs to
  struct Ban {
    Vec3 dir;                 // a way the piece would not go, or a stand the cat did not reach
    double left;              // seconds it stays barred
  };
  std::vector<Ban> bans;
  Vec3 pushFrom{0};           // the piece where the current push began
  Vec3 planFrom{0};           // the piece where the push's way was chosen
  double approach = 0;        // seconds on the way to the chosen stand
  float bestValue = kInf;     // the piece's lowest cost to the area so far
  double sinceGain = 0;       // seconds since it last came 0.2 m nearer
  int duds = 0;               // pushes in a row that did not budge it
  Vec3 piecePrev{0};          // the piece a frame ago, for its speed
  bool piecePrevOk = false;
  double pieceSeen = 0;       // game time it was last looked at
  Vec3 pieceVel{0};
  double waited = 0;          // seconds waited for the piece to come to rest
  bool choose = true;         // a fresh way wanted
  double watch = 0;           // seconds since the last look at whether the cat moves
  Vec3 watchFrom{0};
  double pushTimer = 0;
  bool toured = false;                 // the coin tour before the last target is planned
  std::vector<Ref<SceneObject>> tour;  // its coins still to take, in order
};

Autopilot::Autopilot(int level, uint64_t seed) : s_(std::make_unique<State>()) {
  s_->level = level;
  s_->seed = seed;
  s_->mover.seed = seed;
  result_.level = level;
}

Autopilot::~Autopilot() = default;

void Autopilot::GiveUp(const std::string& why) {
  if (InputSystem* input = InputSystem::Current()) SetStick(*input, 0, 0);
  result_.finished = false;
  result_.why = s_->why.empty() ? why : why + "; " + s_->why;
  if (LevelManager* lm = LevelManager::instance.Get()) result_.timeLeft = lm->timmer;
}

std::string Autopilot::Trace() const {
  const State& s = *s_;
  std::string line = "t " + std::to_string(static_cast<int>(s.time * 10) / 10.0).substr(0, 5);
  if (AnimalController* cat = AnimalController::instance.Get())
    line += " cat " + At(cat->Owner().Position()) + (cat->isGrounded ? "" : " in the air");
  if (SceneObject* t = s.target.Get()) line += " target " + t->name + " " + At(t->Position());
  if (SceneObject* c = s.coin.Get()) line += " coin " + At(c->Position());
  if (!s.tour.empty()) line += " tour " + std::to_string(s.tour.size());
  line += " path " + std::to_string(s.mover.next) + "/" + std::to_string(s.mover.path.size());
  if (s.mover.next < s.mover.path.size()) {
    const NavWaypoint& w = s.mover.path[s.mover.next];
    line += std::string(w.link == NavLink::Jump ? " jump to " : w.link == NavLink::Drop ? " drop to " : " walk to ") +
            At(w.point);
  }
  line += " stuck " + std::to_string(s.mover.stuck) + " goal " + At(s.mover.goal.point) + (s.pushing ? " pushing" : "");
  // The HUD's count, as the player reads it.
  if (GameManager* gm = GameManager::instance.Get(); gm && gm->taskCollection.Get())
    line += " count " + gm->taskCollection->text;
  if (!s.why.empty()) line += " (" + s.why + ")";
  return line;
}

namespace {

// The coins to take before the last target at `end`, in order: every coin
// whose detour in the tour is worth its five points (a second on the clock
// is one), walking times from the grid at the cat's running speed, within
// what the clock can spare.
std::vector<Ref<SceneObject>> CoinTour(const NavGrid& grid, Vec3 from, Vec3 end, float speed, float spare) {
  std::vector<SceneObject*> coins;
  std::vector<int> nodes;
  for (SceneObject* c : Tagged("coin"))
    if (const int n = grid.NodeNear(c->Position(), 0.8f); n >= 0) coins.push_back(c), nodes.push_back(n);
  const int endNode = grid.NodeNear(end, 1.0f);
  if (coins.empty() || endNode < 0) return {};
  const size_t m = coins.size() + 2;
  std::vector<std::vector<float>> t(m, std::vector<float>(m, kInf));
  for (size_t i = 0; i + 1 < m; ++i) {
    const std::vector<float> cost = grid.CostsFrom(i == 0 ? from : grid.NodePosition(nodes[i - 1]));
    // Half a second a coin for the last steps onto it, off the grid's line.
    for (size_t j = 1; j + 1 < m; ++j) t[i][j] = i == j ? 0 : cost[static_cast<size_t>(nodes[j - 1])] / speed + 0.5f;
    t[i][m - 1] = cost[static_cast<size_t>(endNode)] / speed;
  }
  std::vector<Ref<SceneObject>> out;
  for (int c : PlanCoinTour(t, 5, spare)) out.emplace_back(coins[static_cast<size_t>(c - 1)]);
  return out;
}

// The grid node on the ring of radius `r` round `q` (sixteen ways round)
// that the cat reaches from `q` with no solid between, the cheapest on
// `cost`; -1 when none is reachable. `way` gets the direction it lies in.
int CheapestOnRing(const NavGrid& grid, const std::vector<float>& cost, Vec3 q, float r, Vec3* way = nullptr) {
  int best = -1;
  float lowest = kInf;
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * 0.39269908f;
    const Vec3 u{std::cos(a), 0, std::sin(a)};
    const Vec3 at{q.x + r * u.x, 0, q.z + r * u.z};
    const int m = grid.NodeAt(at, 0.1f);
    if (m < 0 || !grid.SegmentClear(q, at, 0.04f, 0.3f)) continue;
    if (const float c = cost[static_cast<size_t>(m)]; c < lowest) {
      lowest = c;
      best = m;
      if (way) *way = u;
    }
  }
  return best;
}

uint64_t HandleKey(SceneObject* o) {
  const Handle h = o->GetHandle();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

}  // namespace

bool Autopilot::Step(float dt) {
  State& s = *s_;
  s.time += dt;
  InputSystem* input = InputSystem::Current();
  GameManager* gm = GameManager::instance.Get();
  LevelManager* lm = LevelManager::instance.Get();
  if (!input || !gm || !lm) {
    if (s.time > 5) {
      GiveUp("no gameplay scene");
      return false;
    }
    return true;
  }
  if (LevelInfo* info = lm->RunningLevel()) result_.timeLimit = info->timmer;
  result_.timeLeft = lm->timmer;
  auto shown = [](const Ref<SceneObject>& r) { return r.Get() && r->ActiveInHierarchy(); };
  // Until the outcome the score is the coins' awards, five points each, as
  // the coin display counts them.
  if (lm->timmerStart && !gm->islevelCompleted) result_.coins = gm->score / 5;
  if (shown(gm->levelCompletePanel)) {
    SetStick(*input, 0, 0);
    result_.finished = true;
    result_.score = gm->score;
    result_.stars = gm->totalStars;
    result_.why.clear();
    return false;
  }
  if (shown(gm->levelFailedPanel)) {
    SetStick(*input, 0, 0);
    result_.finished = false;
    result_.score = gm->score;
    result_.why = "the clock ran out" + (s.why.empty() ? std::string() : "; " + s.why);
    return false;
  }
  // The start panel: its play button, pressed through the pointer's hit test.
  if (s.pressedPlay && !lm->timmerStart) {
    // The clock stands still (the outcome is coming): hands off.
    SetStick(*input, 0, 0);
    return true;
  }
  if (!lm->timmerStart) {
    SetStick(*input, 0, 0);
    SceneObject* panel = gm->mainPanel.Get();
    if (!s.pressedPlay && panel && panel->ActiveInHierarchy() && s.time > 0.3) {
      SceneObject* button = panel->FindChild("Card/PlayButton");
      UiSystem* ui = UiSystem::Current();
      if (!button || !ui) {
        GiveUp("no play button on the start panel");
        return false;
      }
      if (auto err = ui->Press(*button); !err.empty()) {
        GiveUp("the play button: " + err);
        return false;
      }
      s.pressedPlay = true;
    }
    if (s.time > 10) {
      GiveUp("play did not start");
      return false;
    }
    return true;
  }
  AnimalController* cat = AnimalController::instance.Get();
  if (!cat) {
    GiveUp("no cat");
    return false;
  }
  if (!s.baked) {
    NavParams params;
    s.grid.Bake(StaticSolids(), params);
    s.mover.grid = &s.grid;
    s.baked = true;
  }
  s.mover.input = input;
  if (!s.mover.lastError.empty()) {
    // The input refused a press: nothing the bot does would reach the game.
    GiveUp("the input refused: " + s.mover.lastError);
    return false;
  }
  s.sincePlay += dt;
  s.sinceChoice += dt;
  s.sinceJumpTap += dt;
  s.sinceGiven += dt;
  const Vec3 p = cat->Owner().Position();
  // While the cat performs (drinks, eats a mouse), the controls are away.
  if (!Engine::Current().Find("Canvas/ControlsPanel/Controls")) {
    SetStick(*input, 0, 0);
    s.leaning = 0;
    return true;
  }
  if (cat->isGrounded && glm::length(s.mover.velocity) > 0.5f) {
    const float v = glm::length(Vec3(s.mover.velocity.x, 0, s.mover.velocity.z));
    if (v > s.speed) s.speed = std::min(v, 6.0f);
  }

  const std::string keyword = lm->KeywordAssign();
  // --- what to do: the objective's targets ------------------------------------
  Vec3 areaC{0}, areaH{0};
  const bool trash = keyword == "trash";
  if (trash) {
    SceneObject* area = Engine::Current().FindWithTag("garbgeArea");
    if (!BoxOf(area, areaC, areaH)) {
      GiveUp("no garbage area");
      return false;
    }
  }
  // A piece on the area's edge (hard against the bathroom wall, say) counts
  // as soon as it touches the area; the HUD's count tells whether the pieces
  // on it all count, and then those on the edge are done too.
  // A piece's centre this far outside the area still touches it.
  constexpr float kTouch = 0.1f;
  bool edgeCounted = false;
  if (trash) {
    int onArea = 0;
    for (SceneObject* o : Tagged("trash"))
      if (std::fabs(o->Position().x - areaC.x) < areaH.x + kTouch && std::fabs(o->Position().z - areaC.z) < areaH.z + kTouch)
        ++onArea;
    int counted = -1;
    if (UiText* label = gm->taskCollection.Get()) counted = std::atoi(label->text.c_str());
    edgeCounted = onArea > 0 && counted >= onArea;
  }
  auto inArea = [&](Vec3 o) {
    // Well inside, so that the next piece pushed in does not knock it out.
    const float margin = edgeCounted ? -kTouch : 0.15f;
    return std::fabs(o.x - areaC.x) < areaH.x - margin && std::fabs(o.z - areaC.z) < areaH.z - margin;
  };
  SceneObject* key = keyword == "key" ? Engine::Current().FindWithTag("key") : nullptr;
  const bool carrying = key && key->IsChildOf(cat->Owner());
  auto candidates = [&](bool withGiven) {
    std::vector<SceneObject*> out;
    if (keyword == "key") {
      if (carrying) {
        if (SceneObject* gate = Engine::Current().FindWithTag("gate")) out.push_back(gate);
      } else if (key) {
        out.push_back(key);
      }
      return out;
    }
    for (SceneObject* o : Tagged(keyword)) {
      if (!withGiven && s.given.count(HandleKey(o))) continue;
      if (trash && inArea(o->Position())) continue;
      const bool breakable = keyword != "milk" && keyword != "mouse" && keyword != "bath" && !trash;
      // On the floor already. Between that and the tops is one that came
      // down on a piece fallen before it and never met the floor itself.
      if (breakable && o->Position().y < 0.05f) continue;
      out.push_back(o);
    }
    return out;
  };
  SceneObject* t = s.target.Get();
  const auto list = candidates(false);
  const bool targetOk = t && Alive(t) && std::find(list.begin(), list.end(), t) != list.end();
  // Targets given up on get another chance now and then: a mouse moves
  // on, a jammed piece may come free.
  if (s.sinceGiven > 8) s.given.clear(), s.sinceGiven = 0;
  if ((!targetOk && (t || s.sinceChoice > 0.5)) || (keyword == "mouse" && s.sinceChoice > 1.0)) {
    s.sinceChoice = 0;
    SceneObject* best = nullptr;
    float bestCost = kInf;
    const std::vector<float> cost = s.grid.CostsFrom(p);
    for (SceneObject* o : list) {
      const int n = s.grid.NodeNear(o->Position(), 1.0f);
      float c = n >= 0 ? cost[static_cast<size_t>(n)] : kInf;
      if (!(c < kInf)) c = 1000 + Flat(p, o->Position());
      if (c < bestCost) best = o, bestCost = c;
    }
    if (best != t) {
      s.onTarget = 0;
      s.mover.Reset();
    }
    s.target = best;
    t = best;
    // Coins on the way: worth the detour when it costs less than their five points.
    if (t && !s.coin.Get() && s.sincePlay > 0.5) {
      const int goalNode = s.grid.NodeNear(t->Position(), 1.0f);
      if (goalNode >= 0 && cost[static_cast<size_t>(goalNode)] < kInf) {
        const std::vector<float> back = s.grid.CostsFrom(s.grid.NodePosition(goalNode), true);
        const float direct = cost[static_cast<size_t>(goalNode)];
        const float spare = lm->timmer - 3 * direct / s.speed - 15;
        float bestDetour = kInf;
        for (SceneObject* c : Tagged("coin")) {
          const int n = s.grid.NodeNear(c->Position(), 0.8f);
          if (n < 0) continue;
          const float detour = cost[static_cast<size_t>(n)] + back[static_cast<size_t>(n)] - direct;
          const float seconds = detour / s.speed + 0.5f;
          if (seconds <= 5 && seconds < spare && detour < bestDetour) bestDetour = detour, s.coin = c;
        }
      }
    }
  }
  if (!t) {
    SetStick(*input, 0, 0);
    // Everything counted; the count and the panel follow.
    return true;
  }
  s.onTarget += dt;

  auto noteFail = [&](Mover::Status st, const std::string& what) {
    if (st == Mover::Status::NoPath) s.why = "no path to " + what + " at " + At(t->Position());
    if (st == Mover::Status::Stuck && s.mover.stuck >= 3) s.why = "stuck at " + At(p) + " going to " + what;
    if (st == Mover::Status::NoPath || s.mover.stuck >= 12) {
      if (keyword != "key") s.given.insert(HandleKey(t));
      s.target = nullptr;
      s.mover.Reset();
    }
  };

  // A cat that has stood still for three seconds while it pushes trash is
  // caught somewhere the plan did not foresee (on a piece, between a piece
  // and a wall): it hops, lets this piece be for a while and takes another.
  s.watch += dt;
  if (s.watch > 3.0) {
    if (trash && Flat(p, s.watchFrom) < 0.15f) {
      const bool onTour = !s.tour.empty() && s.coin.Get() == s.tour.front().Get();
      s.why = "stuck at " + At(p) + " going to " + (onTour ? std::string("a coin") : t->name);
      // Stuck on the way to a coin of the tour: that coin is let be, not the piece.
      if (onTour) s.tour.erase(s.tour.begin());
      else s.given.insert(HandleKey(t));
      s.target = nullptr;
      s.coin = nullptr;
      s.mover.Reset();
      s.pushing = false;
      TapJump(*input);
      s.watch = 0;
      s.watchFrom = p;
      return true;
    }
    s.watch = 0;
    s.watchFrom = p;
  }

  // --- the coin tour before the last target ----------------------------------------
  // The level ends the moment its last target counts, so the coins come
  // first: a tour over those worth their detour, ending at the last target.
  // Targets that stand close together (pieces on one table, two bags by the
  // bins) may all count at once: then the tour comes before the first.
  const auto left = candidates(true);
  // Mice run where they will, into the cat too: the tour comes first there.
  bool together = keyword != "key";
  for (SceneObject* o : left)
    together = together && (keyword == "mouse" || Flat(o->Position(), t->Position()) < 3.0f);
  const bool lastTarget = (left.size() == 1 || together) && (keyword != "key" || carrying);
  if (lastTarget && !s.toured && s.sincePlay > 0.5) {
    s.toured = true;
    s.tour = CoinTour(s.grid, p, t->Position(), std::max(s.speed, 3.5f), lm->timmer - 60);
    s.coin = nullptr;
    s.mover.Reset();
  }
  while (!s.tour.empty() && !Alive(s.tour.front().Get())) s.tour.erase(s.tour.begin());
  if (!s.tour.empty() && s.coin.Get() != s.tour.front().Get()) {
    s.coin = s.tour.front();
    s.onCoin = 0;
  }

  // --- a coin on the way ---------------------------------------------------------
  if (SceneObject* c = s.coin.Get(); c && Alive(c)) {
    s.onCoin += dt;
    // On what the coin hovers over (0.3 m), not under it: the floor below a bench is no way to it.
    NavGoal g{c->Position(), 0.12f, c->Position().y - 0.5f, c->Position().y + 0.1f};
    const auto st = s.mover.Step(*cat, g, dt);
    if (st == Mover::Status::Arrived) SteerTowards(*input, p, c->Position().x, c->Position().z, 0.4f, false);
    if (st == Mover::Status::NoPath || s.mover.stuck >= 3 || s.onCoin > (s.tour.empty() ? 8 : 20)) {
      if (!s.tour.empty() && s.tour.front().Get() == c) s.tour.erase(s.tour.begin());
      s.coin = nullptr;
      s.mover.Reset();
    }
    return true;
  }
  s.onCoin = 0;

  const Vec3 o = t->Position();
  const std::string name = t->name;
  // --- milk: lean into the bowl until the drink starts ---------------------------
  if (keyword == "milk") {
    NavGoal g{o, 0.5f, o.y - 0.1f, o.y + 0.2f};
    if (Flat(p, o) <= 0.55f && cat->isGrounded) {
      s.leaning += dt;
      SteerTowards(*input, p, o.x, o.z, 1.0f, false);
      if (s.leaning > 4) {  // not drinking: come at it afresh
        s.leaning = 0;
        s.mover.Reset();
        s.mover.goal = NavGoal{};
      }
      return true;
    }
    noteFail(s.mover.Step(*cat, g, dt), name);
    return true;
  }
  // --- bath: into the tub and stand there -----------------------------------------
  if (keyword == "bath") {
    Vec3 c{0}, h{0};
    if (!BoxOf(t, c, h)) c = o;
    NavGoal g{c, std::max(0.15f, std::min(h.x, h.z) - 0.1f), c.y - h.y - 0.2f, c.y + h.y};
    const auto st = s.mover.Step(*cat, g, dt);
    if (st == Mover::Status::Arrived) SetStick(*input, 0, 0);
    else noteFail(st, name);
    return true;
  }
  // --- mice: run at where the mouse is going ---------------------------------------
  if (keyword == "mouse") {
    const Vec3 mv = s.haveMouse && dt > 0 ? (o - s.lastMouse) / dt : Vec3(0);
    s.lastMouse = o;
    s.haveMouse = true;
    s.mouseVel = s.mouseVel * 0.8f + mv * 0.2f;
    const float d = Flat(p, o);
    const float lead = std::min(d / std::max(s.speed, 1.0f), 0.8f);
    Vec3 aim = o + Vec3(s.mouseVel.x, 0, s.mouseVel.z) * lead;
    if (!s.grid.LineWalkable(p, aim)) aim = o;
    if (d < 2.0f && cat->isGrounded && s.grid.LineWalkable(p, aim)) {
      SteerTowards(*input, p, aim.x, aim.z, 1.0f, false);
      return true;
    }
    NavGoal g{aim, 0.4f, -0.2f, o.y + 0.3f};
    noteFail(s.mover.Step(*cat, g, dt, 0.4), name);
    return true;
  }
  // --- the key, then the gate ---------------------------------------------------------
  if (keyword == "key") {
    if (!carrying) {
      NavGoal g{o, 0.3f, o.y - 0.8f, o.y + 0.1f};
      const auto st = s.mover.Step(*cat, g, dt);
      if (st == Mover::Status::Arrived || (st != Mover::Status::Moving && Flat(p, o) < 0.8f)) {
        // Up there: a hop brushes it.
        SteerTowards(*input, p, o.x, o.z, 0.6f, false);
        if (cat->isGrounded && s.sinceJumpTap > 1.0 && o.y - p.y > 0.3f) {
          TapJump(*input);
          s.sinceJumpTap = 0;
        }
        return true;
      }
      if (st == Mover::Status::NoPath) {
        // No surface up there: the floor below it, and a hop.
        NavGoal low{o, 0.6f, -0.2f, 0.2f};
        const auto st2 = s.mover.Step(*cat, low, dt);
        if (st2 == Mover::Status::NoPath) s.why = "no path to the key at " + At(o);
      }
      return true;
    }
    Vec3 c{0}, h{0};
    if (!BoxOf(t, c, h)) c = o;
    NavGoal g{c, 0.3f, -0.2f, c.y + 0.5f};
    const auto st = s.mover.Step(*cat, g, dt);
    if (st == Mover::Status::Arrived) SteerTowards(*input, p, c.x, c.z, 0.5f, false);
    else noteFail(st, "the gate");
    return true;
  }
  // --- trash: pushed down the walking cost to the garbage area -------------------------
  // Each push goes the way that takes the piece furthest down the cost
  // map from the area, from a side the cat can stand on: a piece against a
  // wall or a bench goes along it first.
  if (trash) {
    if (s.toArea.empty()) s.toArea = s.grid.CostsFrom(Vec3(areaC.x, 0, areaC.z));
    // A place the cat cannot stand on (hard against a wall or furniture)
    // costs dearly: a piece pushed there is one the cat cannot get behind.
    auto value = [&](Vec3 q) {
      // Under something low (a seat, a shelf), or part way, the cat never
      // gets behind it.
      // A wall beside it is no roof: a piece may go along the wall.
      if (s.grid.SegmentUnder(q - Vec3(0.25f, 0, 0), q + Vec3(0.25f, 0, 0), 0.06f, 0.45f) ||
          s.grid.SegmentUnder(q - Vec3(0, 0, 0.25f), q + Vec3(0, 0, 0.25f), 0.06f, 0.45f))
        return kInf;
      // Walls on two sides are a corner, which no push leads out of.
      if (!s.grid.SegmentClear(q - Vec3(0.25f, 0, 0), q + Vec3(0.25f, 0, 0), 0.06f, 0.45f) &&
          !s.grid.SegmentClear(q - Vec3(0, 0, 0.25f), q + Vec3(0, 0, 0.25f), 0.06f, 0.45f))
        return kInf;
      // The walk's cost at the nearest place the cat stands on the piece's
      // own side of any wall: the nearest by the grid alone may lie across
      // the bathroom wall, where the area is near, and draw a piece along
      // the wrong side of it into the corner.
      int n = s.grid.NodeNear(Vec3(q.x, 0, q.z), 0.5f);
      if (n >= 0 && !s.grid.SegmentClear(q, s.grid.NodePosition(n), 0.04f, 0.3f)) {
        n = -1;
        for (float r = 0.1f; r < 0.55f && n < 0; r += 0.1f) n = CheapestOnRing(s.grid, s.toArea, q, r);
      }
      if (n < 0 || !(s.toArea[static_cast<size_t>(n)] < kInf)) return kInf;
      // Close by something low is close to losing the piece under it: a
      // light piece slides on a little past where it is aimed (under a low
      // shelf, say), so such places cost more.
      float risk = 0;
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.7853982f;
        if (s.grid.SegmentUnder(q, q + Vec3(std::cos(a), 0, std::sin(a)) * 0.45f, 0.06f, 0.45f)) risk += 0.5f;
      }
      return s.toArea[static_cast<size_t>(n)] + 4.0f * Flat(q, s.grid.NodePosition(n)) + risk;
    };
    // Whether a piece at `q` can still be pushed on down from a side the cat
    // stands on with nothing in between: a corner (behind the open front door,
    // under the shoe bench, against the wall between two doors) is a dead end.
    auto pushable = [&](Vec3 q) {
      if (inArea(q)) return true;
      const float here = value(q);
      for (int k = 0; k < 16; ++k) {
        const float ang = static_cast<float>(k) * 0.39269908f;
        const Vec3 d{std::cos(ang), 0, std::sin(ang)};
        const Vec3 stand = q - d * 0.45f;
        if (s.grid.NodeAt(Vec3(stand.x, 0, stand.z), 0.1f) < 0) continue;
        if (!s.grid.SegmentClear(stand, q, 0.04f, 0.3f)) continue;
        if (value(q + d * 0.4f) < here - 0.05f) return true;
      }
      return false;
    };
    // The push memory (ways barred, the best cost reached) is one piece's.
    if (s.pushPiece != HandleKey(t)) {
      s.pushPiece = HandleKey(t);
      s.piecePrevOk = false;
      s.bans.clear();
      s.bestValue = kInf;
      s.sinceGain = 0;
      s.duds = 0;
      s.pushDir = Vec3(0);
      s.pushing = false;
      s.choose = true;
    }
    for (auto& b : s.bans) b.left -= dt;
    std::erase_if(s.bans, [](const State::Ban& b) { return b.left <= 0; });
    auto bar = [&](double seconds) {
      if (glm::length(s.pushDir) > 0.5f) s.bans.push_back({s.pushDir, seconds});
      s.pushing = false;
      s.choose = true;
      s.duds = 0;
    };
    s.pushTimer += dt;
    // No headway on the piece: a piece that comes no nearer the area for
    // eight seconds (caught on a jamb, rocking against a leg) is pushed
    // another way, even one that loses ground for now.
    const float now = value(o);
    s.sinceGain += dt;
    if (now < s.bestValue - 0.2f) s.bestValue = now, s.sinceGain = 0;
    if (s.sinceGain > 8.0) {
      bar(8.0);
      s.bestValue = now;
      s.sinceGain = 0;
    }
    // A stand the cat has not reached in six seconds is one it cannot reach
    // (behind the piece, against a leg): another way.
    if (!s.pushing) s.approach += dt;
    if (!s.pushing && s.approach > 6.0) bar(8.0);
    const Vec3 side{-s.pushDir.z, 0, s.pushDir.x};
    const Vec3 rel{p.x - o.x, 0, p.z - o.z};
    const float along = glm::dot(rel, s.pushDir), across = glm::dot(rel, side);
    // A push is short: it ends once the piece has gone 0.35 m, so a light
    // piece is not sent sliding on past where the plan aimed it (into the
    // slot behind the shoe bench, say).
    if (s.pushing &&
        (Flat(o, s.pushFrom) > 0.35f || s.pushTimer > 0.8 || along > -0.05f || std::fabs(across) > 0.2f)) {
      s.pushing = false;
      s.choose = true;
      // Two pushes in a row that did not budge it: that way is jammed.
      s.duds = Flat(o, s.pushFrom) < 0.05f ? s.duds + 1 : 0;
      if (s.duds >= 2) bar(5.0);
    }
    // Where a push sends the piece: along the line until it reaches the
    // area, meets a solid (it stops there) or slides its full run; false when
    // it passes a place no push takes it on from, or stops at one.
    // `glancing`: the run of a push that went off true (a box pushed on its
    // corner veers by as much as a sixteenth of a turn), where a solid met
    // at once only stops the piece where it lies.
    auto travelOk = [&](Vec3 d, bool glancing) {
      Vec3 last = o;
      for (float r = 0.2f; r < 1.25f; r += 0.2f) {
        const Vec3 q = o + d * r;
        if (inArea(q)) return true;
        if (!s.grid.SegmentClear(last, q + d * 0.1f, 0.03f, 0.2f)) return (glancing || r > 0.3f) && pushable(last);
        if (!(value(q) < kInf)) return false;
        last = q;
      }
      return pushable(last);
    };
    // A light piece slides on after a push: the next push is planned from
    // where it comes to rest, so the cat waits (off it) while it still moves.
    // (Seen last frame, or its speed starts afresh: a coin's detour between.)
    const bool seenLast = s.piecePrevOk && s.time - s.pieceSeen < 1.5 * dt;
    s.pieceVel = seenLast && dt > 0 ? s.pieceVel * 0.7f + (o - s.piecePrev) / dt * 0.3f : Vec3(0);
    s.piecePrev = o;
    s.piecePrevOk = true;
    s.pieceSeen = s.time;
    // (A piece that never settles, rocking on a rim, is not waited for long.)
    const bool sliding = glm::length(Vec3(s.pieceVel.x, 0, s.pieceVel.z)) > 0.2f;
    if (!s.pushing && sliding && Flat(p, o) < 1.0f && s.waited < 1.5) {
      s.waited += dt;
      SetStick(*input, 0, 0);
      return true;
    }
    if (!sliding) s.waited = 0;
    if (!s.pushing && (s.choose || glm::length(s.pushDir) < 0.5f || Flat(o, s.planFrom) > 0.25f)) {
      s.choose = false;
      s.planFrom = o;
      s.approach = 0;
      s.pushTimer = 0;
      float best = kInf;
      // Failing a push that gains, the usable side nearest the way to the area:
      // never a stand behind a wall (the bathroom's, for a piece along it).
      // The way the walk to the area goes from here, not the crow's: from
      // the bathroom that is out through its door, not at its wall.
      Vec3 toC = glm::normalize(Vec3(areaC.x - o.x, 0, areaC.z - o.z) + Vec3(1e-4f, 0, 0));
      CheapestOnRing(s.grid, s.toArea, o, 0.5f, &toC);
      Vec3 fallback = toC;
      float fallbackDot = -2;
      const Vec3 was = s.pushDir;
      for (int k = 0; k < 16; ++k) {
        const float ang = static_cast<float>(k) * 0.39269908f;
        const Vec3 d{std::cos(ang), 0, std::sin(ang)};
        const Vec3 stand = o - d * 0.45f;
        if (s.grid.NodeAt(Vec3(stand.x, 0, stand.z), 0.1f) < 0) continue;
        if (!s.grid.SegmentClear(stand, o, 0.04f, 0.3f)) continue;  // a wall between: the other side
        if (std::any_of(s.bans.begin(), s.bans.end(), [&](const State::Ban& b) { return glm::dot(d, b.dir) > 0.7f; }))
          continue;
        // On the piece's side of the wall: a stand the walk reaches only the
        // long way round (outside the front door, through the bathroom) is
        // behind a wall the grid's thin line may have slipped past.
        if (const int ns = s.grid.NodeAt(Vec3(stand.x, 0, stand.z), 0.1f), no = s.grid.NodeNear(Vec3(o.x, 0, o.z), 0.5f);
            no >= 0 && std::fabs(s.toArea[static_cast<size_t>(ns)] - s.toArea[static_cast<size_t>(no)]) > 1.2f)
          continue;
        if (glm::dot(d, toC) > fallbackDot) fallbackDot = glm::dot(d, toC), fallback = d;
        const Vec3 to = o + d * 0.4f;
        float v = value(to) + (glm::dot(d, was) > 0.9f ? -0.05f : 0.0f);
        // A push carries the piece on past where it is aimed: the whole run
        // must stay clear of dead ends.
        if (v < best && !travelOk(d, false)) v += 50;
        // Pushes veer: a run just off true that ends in a dead end costs too.
        if (v < best) {
          for (const float turn : {-0.3927f, 0.3927f}) {
            const float c = std::cos(turn), sn = std::sin(turn);
            if (!travelOk(Vec3(d.x * c - d.z * sn, 0, d.x * sn + d.z * c), true)) v += 3.0f;
          }
        }
        if (v < best) best = v, s.pushDir = d;
      }
      if (!(best < now + 0.2f)) s.pushDir = fallback;
    }
    const Vec3 stand = o - s.pushDir * 0.45f;
    if (!s.pushing) {
      if (Flat(p, stand) < 0.2f) {
        s.pushing = true;
        s.pushTimer = 0;
        s.pushFrom = o;
      } else {
        // Round the piece, not through it: a ball knocked on the way rolls off
        // where it will.
        Vec3 via = stand;
        const Vec3 ab{stand.x - p.x, 0, stand.z - p.z};
        const float len = std::max(glm::length(ab), 1e-3f);
        const float u = std::clamp(glm::dot(Vec3(o.x - p.x, 0, o.z - p.z), ab) / (len * len), 0.0f, 1.0f);
        const Vec3 closest{p.x + ab.x * u, 0, p.z + ab.z * u};
        if (Flat(closest, o) < 0.4f && u > 0.05f && u < 0.95f) {
          const Vec3 n{-ab.z / len, 0, ab.x / len};
          const Vec3 a1 = o + n * 0.6f, a2 = o - n * 0.6f;
          // A way round on the piece's own side of a wall: a piece against the
          // bathroom wall is not gone round through the bathroom.
          auto round = [&](Vec3 a) {
            return s.grid.NodeAt(Vec3(a.x, 0, a.z), 0.1f) >= 0 && s.grid.SegmentClear(o, a, 0.04f, 0.3f);
          };
          const bool ok1 = round(a1), ok2 = round(a2);
          const bool first = ok1 && (!ok2 || Flat(p, a1) <= Flat(p, a2));
          if (ok1 || ok2) via = first ? a1 : a2;
        }
        NavGoal g{Vec3(via.x, 0, via.z), 0.15f, -0.2f, 0.2f};
        const auto st = s.mover.Step(*cat, g, dt, 1.0);
        if (st == Mover::Status::Arrived && Flat(p, stand) < 0.25f) s.pushing = true, s.pushTimer = 0, s.pushFrom = o;
        else if (st != Mover::Status::Arrived) noteFail(st, name);
        return true;
      }
    }
    const Vec3 aim = o + s.pushDir * 0.5f;
    SteerTowards(*input, p, aim.x, aim.z, 0.55f * std::clamp(Flat(o, areaC) / 1.2f, 0.5f, 1.0f), false);
    if (s.onTarget > 40) noteFail(Mover::Status::Stuck, name + " (pushed for 40 s)");
    return true;
  }
  // --- breakables: off the surface at its nearest edge ----------------------------------
  if (o.y < 0.15f) {
    // Lying on another fallen piece: walked into, it slides off onto the floor.
    if (cat->isGrounded && p.y < 0.1f && Flat(p, o) < 0.6f) SteerTowards(*input, p, o.x, o.z, 0.6f, false);
    else noteFail(s.mover.Step(*cat, NavGoal{Vec3(o.x, 0, o.z), 0.45f, -0.05f, 0.1f}, dt), name);
    if (s.onTarget > 30) noteFail(Mover::Status::Stuck, name + " (pushed for 30 s)");
    return true;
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
  const bool onSurface = cat->isGrounded && std::fabs(p.y - top) < 0.08f;
  if (onSurface && Flat(p, o) < 0.8f) {
    bool through = false;
    const Vec3 aim = PushAim(p, o, off, through);
    SteerTowards(*input, p, aim.x, aim.z, 0.5f, !through);
  } else {
    NavGoal g{Vec3(stand.x, top, stand.z), 0.15f, top - 0.05f, top + 0.1f};
    noteFail(s.mover.Step(*cat, g, dt), name);
  }
  if (s.onTarget > 30) noteFail(Mover::Status::Stuck, name + " (pushed for 30 s)");
  return true;
}

}  // namespace hc
