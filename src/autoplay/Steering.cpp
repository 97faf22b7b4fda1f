#include "autoplay/Steering.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"

namespace hc {

std::string SetStick(InputSystem& input, float h, float v) {
  std::ostringstream a, b;
  a << "axis Horizontal " << h;
  b << "axis Vertical " << v;
  if (auto err = input.Command(a.str()); !err.empty()) return err;
  return input.Command(b.str());
}

std::string TapJump(InputSystem& input) { return input.Command("button Jump tap"); }

// The controller walks along v * flatForward + h * right of the camera, with
// the forward kept at its 1/sqrt(2) scale.
Vec2 StickFor(Vec3 dir) {
  Vec3 f, r;
  AnimalController::StickBasis(Engine::Current().FindWithTag("MainCamera"), f, r);
  r.y = 0;
  // Solve v * f + h * r = dir on the floor plane.
  const float det = f.x * r.z - f.z * r.x;
  if (std::fabs(det) < 1e-5f) return {dir.x, dir.z};
  const float v = (dir.x * r.z - dir.z * r.x) / det;
  const float h = (f.x * dir.z - f.z * dir.x) / det;
  const float m = std::max({std::fabs(h), std::fabs(v), 1.0f});
  return {h / m, v / m};
}

std::string SteerTowards(InputSystem& input, Vec3 from, float x, float z, float speed, bool ease) {
  Vec3 d{x - from.x, 0, z - from.z};
  const float distance = std::sqrt(d.x * d.x + d.z * d.z);
  if (distance < 1e-4f) return SetStick(input, 0, 0);
  const float push = std::clamp(speed, 0.05f, 1.0f) * (ease ? std::clamp(distance / 0.5f, 0.35f, 1.0f) : 1.0f);
  Vec2 stick = StickFor(d / distance * push);
  return SetStick(input, stick.x, stick.y);
}

std::string SteerInFlight(InputSystem& input, const AnimalController& cat, Vec3 p, Vec3 velocity, float x, float z,
                          float height) {
  const float g = 9.81f * std::max(cat.gravityMultiplier, 0.1f);
  // Time left until the feet come down to `height`: y + vy t - g t^2 / 2 = height.
  const float above = p.y - height;
  const float root = velocity.y * velocity.y + 2 * g * above;
  const float left = std::max(root > 0 ? (velocity.y + std::sqrt(root)) / g : 0.0f, 0.12f);
  const Vec3 flight{velocity.x, 0, velocity.z};
  Vec3 want{(x - p.x) / left, 0, (z - p.z) / left};
  const float most = AnimalController::kAirSteerSpeed;
  if (float len = glm::length(want); len > most) want *= most / len;
  const float speed = glm::length(flight), wanted = glm::length(want);
  Vec3 wish;
  if (speed > wanted + 0.1f) {
    wish = -flight / speed;  // full stick against the flight: the quickest brake
  } else if (wanted > 1e-3f) {
    wish = want / most;  // its size sets the speed: no faster than wanted
  } else {
    return SetStick(input, 0, 0);
  }
  Vec2 stick = StickFor(wish);
  return SetStick(input, stick.x, stick.y);
}

Vec3 PushAim(Vec3 cat, Vec3 object, Vec3 goal, bool& through) {
  Vec3 toGoal{goal.x - object.x, 0, goal.z - object.z};
  const float left = std::max(std::hypot(toGoal.x, toGoal.z), 1e-4f);
  const Vec3 dir = toGoal / left;
  const Vec3 side{-dir.z, 0, dir.x};
  const Vec3 rel{cat.x - object.x, 0, cat.z - object.z};
  const float along = rel.x * dir.x + rel.z * dir.z;     // > 0: the cat is ahead of it
  const float across = rel.x * side.x + rel.z * side.z;  // which side the cat is on
  through = false;
  if (along > -0.15f) {
    // Ahead of or beside the object: round it on the cat's side.
    const float s = across >= 0 ? 1.0f : -1.0f;
    return object + side * (0.7f * s) - dir * 0.5f;
  }
  if (std::fabs(across) > 0.12f) return object - dir * 0.5f;  // behind but off the line: line up
  through = true;
  return object + dir * 0.5f;
}

// --- walking a path on the grid ------------------------------------------------

void Mover::Reset() {
  planned = false;
  jumped = false;
  path.clear();
  stuck = 0;
  jumps = 0;
}

bool Mover::Plan(Vec3 p) {
  sincePlan = 0;
  next = 1;
  jumps = 0;
  jumped = false;
  planned = grid->FindPath(p, goal, path, seed + static_cast<uint64_t>(stuck));
  if (planned && path.size() < 2) next = 0;
  return planned;
}

bool Mover::Escape(Vec3 p) {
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

bool Mover::AtGoal(Vec3 p, bool grounded) const {
  return grounded && Flat(p, goal.point) <= goal.reach + 0.05f && p.y >= goal.minY - 0.1f &&
         p.y <= goal.maxY + 0.15f;
}

Mover::Status Mover::Step(const AnimalController& cat, const NavGoal& g, float dt, double replanEvery) {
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

Mover::Status Mover::JumpStep(const AnimalController& cat, Vec3 p, const NavWaypoint& wp) {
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

bool Mover::Headway(Vec3 p, const AnimalController& cat, float dt) {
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

}  // namespace hc
