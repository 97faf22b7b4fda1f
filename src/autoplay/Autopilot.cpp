#include "autoplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "autoplay/CoinTour.h"
#include "autoplay/NavGrid.h"
#include "autoplay/Steering.h"
#include "autoplay/TaskSteps.h"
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

}  // namespace

struct Autopilot::State : Pilot {};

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
  line += " stuck " + std::to_string(s.mover.stuck) + " goal " + At(s.mover.goal.point) + (s.memory ? s.memory->Trace() : "");
  // The HUD's count, as the player reads it.
  if (GameManager* gm = GameManager::instance.Get(); gm && gm->taskCollection.Get())
    line += " count " + gm->taskCollection->text;
  if (!s.why.empty()) line += " (" + s.why + ")";
  if (s.baked && !s.gridTold) {
    s_->gridTold = true;
    line += "; grid " + std::to_string(s.grid.NodeCount()) + " nodes, " + std::to_string(s.grid.LinkCount()) +
            " links, " + std::to_string(s.grid.Bytes()) + " bytes";
  }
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

// The targets still to do: the kind's own, or else the objects tagged with
// its keyword that it does not count as done; `withGiven`: those let be for
// a while too.
Targets TargetsOf(Pilot& s, const TaskKind& kind, const AnimalController& cat, bool withGiven) {
  if (kind.targets) return kind.targets(s, cat, withGiven);
  Targets out;
  for (SceneObject* o : Tagged(s.keyword)) {
    if (!withGiven && s.given.count(HandleKey(o))) continue;
    if (kind.done && kind.done(s, *o)) continue;
    out.list.push_back(o);
  }
  return out;
}

// The target to work on: the one it has while that is still to do, else
// (and each second for targets that roam) the cheapest to walk to, with a
// coin on the way when its detour costs less than its five points.
SceneObject* ChooseTarget(Pilot& s, const TaskKind& kind, const AnimalController& cat, Vec3 p, float clock) {
  SceneObject* t = s.target.Get();
  const auto list = TargetsOf(s, kind, cat, false).list;
  const bool targetOk = t && Alive(t) && std::find(list.begin(), list.end(), t) != list.end();
  // Targets given up on get another chance now and then: a mouse moves
  // on, a jammed piece may come free.
  if (s.sinceGiven > 8) s.given.clear(), s.sinceGiven = 0;
  if (!((!targetOk && (t || s.sinceChoice > 0.5)) || (kind.roam && s.sinceChoice > 1.0))) return t;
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
      const float spare = clock - 3 * direct / s.speed - 15;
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
  return t;
}

// A cat that has stood still for three seconds while it pushes trash is
// caught somewhere the plan did not foresee (on a piece, between a piece
// and a wall): it hops, lets this piece be for a while and takes another.
// True when it did.
bool StoodStill(Pilot& s, const TaskKind& kind, InputSystem& input, Vec3 p, SceneObject* t, float dt) {
  s.watch += dt;
  if (s.watch <= 3.0) return false;
  const bool still = kind.watchStill && Flat(p, s.watchFrom) < 0.15f;
  s.watch = 0;
  s.watchFrom = p;
  if (!still) return false;
  const bool onTour = !s.tour.empty() && s.coin.Get() == s.tour.front().Get();
  s.why = "stuck at " + At(p) + " going to " + (onTour ? std::string("a coin") : t->name);
  // Stuck on the way to a coin of the tour: that coin is let be, not the piece.
  if (onTour) s.tour.erase(s.tour.begin());
  else s.given.insert(HandleKey(t));
  s.target = nullptr;
  s.coin = nullptr;
  s.mover.Reset();
  if (s.memory) s.memory->LetBe();
  TapJump(input);
  return true;
}

// The level ends the moment its last target counts, so the coins come
// first: a tour over those worth their detour, ending at the last target.
// Targets that stand close together (pieces on one table, two bags by the
// bins) may all count at once: then the tour comes before the first. True
// while the cat goes for a coin this frame.
bool TakeCoins(Pilot& s, const TaskKind& kind, AnimalController& cat, InputSystem& input, Vec3 p, SceneObject* t,
               float dt, float clock) {
  const Targets left = TargetsOf(s, kind, cat, true);
  // Mice run where they will, into the cat too: the tour comes first there.
  bool together = true;
  for (SceneObject* o : left.list) together = together && (kind.roam || Flat(o->Position(), t->Position()) < 3.0f);
  const bool lastTarget = (left.list.size() == 1 || together) && left.last;
  if (lastTarget && !s.toured && s.sincePlay > 0.5) {
    s.toured = true;
    s.tour = CoinTour(s.grid, p, t->Position(), std::max(s.speed, 3.5f), clock - 60);
    s.coin = nullptr;
    s.mover.Reset();
  }
  while (!s.tour.empty() && !Alive(s.tour.front().Get())) s.tour.erase(s.tour.begin());
  if (!s.tour.empty() && s.coin.Get() != s.tour.front().Get()) {
    s.coin = s.tour.front();
    s.onCoin = 0;
  }
  SceneObject* c = s.coin.Get();
  if (!c || !Alive(c)) {
    s.onCoin = 0;
    return false;
  }
  s.onCoin += dt;
  // On what the coin hovers over (0.3 m), not under it: the floor below a bench is no way to it.
  NavGoal g{c->Position(), 0.12f, c->Position().y - 0.5f, c->Position().y + 0.1f};
  const auto st = s.mover.Step(cat, g, dt);
  if (st == Mover::Status::Arrived) SteerTowards(input, p, c->Position().x, c->Position().z, 0.4f, false);
  if (st == Mover::Status::NoPath || s.mover.stuck >= 3 || s.onCoin > (s.tour.empty() ? 8 : 20)) {
    if (!s.tour.empty() && s.tour.front().Get() == c) s.tour.erase(s.tour.begin());
    s.coin = nullptr;
    s.mover.Reset();
  }
  return true;
}

}  // namespace

// The outcome panels and the start panel: what the frame comes to while
// play is not on (nothing while it is).
std::optional<bool> Autopilot::Panels(InputSystem& input, GameManager& gm, LevelManager& lm) {
  State& s = *s_;
  if (LevelInfo* info = lm.RunningLevel()) result_.timeLimit = info->timmer;
  result_.timeLeft = lm.timmer;
  auto shown = [](const Ref<SceneObject>& r) { return r.Get() && r->ActiveInHierarchy(); };
  // Until the outcome the score is the coins' awards, five points each, as
  // the coin display counts them.
  if (lm.timmerStart && !gm.islevelCompleted) result_.coins = gm.score / 5;
  if (shown(gm.levelCompletePanel)) {
    SetStick(input, 0, 0);
    result_.finished = true;
    result_.score = gm.score;
    result_.stars = gm.totalStars;
    result_.why.clear();
    return false;
  }
  if (shown(gm.levelFailedPanel)) {
    SetStick(input, 0, 0);
    result_.finished = false;
    result_.score = gm.score;
    result_.why = "the clock ran out" + (s.why.empty() ? std::string() : "; " + s.why);
    return false;
  }
  // The start panel: its play button, pressed through the pointer's hit test.
  if (s.pressedPlay && !lm.timmerStart) {
    // The clock stands still (the outcome is coming): hands off.
    SetStick(input, 0, 0);
    return true;
  }
  if (!lm.timmerStart) {
    SetStick(input, 0, 0);
    SceneObject* panel = gm.mainPanel.Get();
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
  return std::nullopt;
}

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
  if (const std::optional<bool> goOn = Panels(*input, *gm, *lm)) return *goOn;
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
    if (s.memory) s.memory->Performing();
    return true;
  }
  if (cat->isGrounded && glm::length(s.mover.velocity) > 0.5f) {
    const float v = glm::length(Vec3(s.mover.velocity.x, 0, s.mover.velocity.z));
    if (v > s.speed) s.speed = std::min(v, 6.0f);
  }

  s.keyword = lm->KeywordAssign();
  const TaskKind& kind = KindFor(s.keyword);
  if (kind.look) {
    if (const std::string err = kind.look(s); !err.empty()) {
      GiveUp(err);
      return false;
    }
  }
  SceneObject* t = ChooseTarget(s, kind, *cat, p, lm->timmer);
  if (!t) {
    SetStick(*input, 0, 0);
    // Everything counted; the count and the panel follow.
    return true;
  }
  s.onTarget += dt;
  if (StoodStill(s, kind, *input, p, t, dt) || TakeCoins(s, kind, *cat, *input, p, t, dt, lm->timmer)) return true;
  Turn turn{s, kind, *cat, *input, dt, p, t, t->Position(), t->name};
  kind.step(turn);
  return true;
}

}  // namespace hc
