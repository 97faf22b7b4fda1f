#pragma once
// The player's stick and jump button, driven towards places in the world:
// one layer for the scenario commands that steer the cat (walk-to, hop, push,
// chase) and for the autopilot. Everything goes through the input system's
// touch-controls axes and buttons, as a player's thumbs would; what comes
// back is an empty string, or the input's one-line refusal.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/NavGrid.h"
#include "platform/core/Math.h"

namespace hc {

class InputSystem;
class AnimalController;

// The distance from `a` to `b` across the floor plane.
inline float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The stick deflection (Horizontal, Vertical), each within -1..1, that moves
// the player's cat along the flat world direction `dir` as seen from the
// main camera; the larger of the two is at most |dir|'s share of full stick.
Vec2 StickFor(Vec3 dir);

// Sets the stick to (h, v).
std::string SetStick(InputSystem& input, float h, float v);
// Taps the jump button (down this frame, up the next).
std::string TapJump(InputSystem& input);

// The stick towards (x, z) from `from`, pushed `speed` (0..1) of the way,
// easing off over the last half metre (when `ease`) so the cat does not
// overshoot.
std::string SteerTowards(InputSystem& input, Vec3 from, float x, float z, float speed, bool ease = true);

// In the air the cat keeps its speed and the stick only bends the flight
// (AnimalController::HandleAirMovement): it sets the wanted velocity's
// direction, and its size only when that is faster than the cat already
// flies. A leap taken at a run would sail past a small table top, so the
// stick aims at the speed that reaches (x, z) when the fall meets `height`,
// and points against the flight to brake while the cat is faster than that.
std::string SteerInFlight(InputSystem& input, const AnimalController& cat, Vec3 p, Vec3 velocity, float x, float z,
                          float height);

// Where to walk to push a loose object at `object` towards `goal` (floor
// plane): round to the side away from the goal, line up behind it, then
// through it. `through` says the cat is lined up and walks through it.
Vec3 PushAim(Vec3 cat, Vec3 object, Vec3 goal, bool& through);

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

  // Forgets the plan and the trouble met on the way to the last goal.
  void Reset();
  // A fresh path to `goal` from `p`; false when there is none.
  bool Plan(Vec3 p);

  // The nearest point on rings round the cat from which the goal can be
  // planned, in `escape`; false when there is none within two metres.
  Vec3 escape{0};
  bool Escape(Vec3 p);
  bool AtGoal(Vec3 p, bool grounded) const;

  // One frame towards `g`; `replanEvery` seconds (moving targets) or when
  // the goal moved, a fresh plan.
  Status Step(const AnimalController& cat, const NavGoal& g, float dt, double replanEvery = 4.0);

  // A jump link: a run from its take-off at the landing, a tap of Jump at
  // the take-off, the flight steered down onto the landing; a cat back on
  // the floor short of it goes back to the take-off and tries again.
  Status JumpStep(const AnimalController& cat, Vec3 p, const NavWaypoint& wp);

  // False when the cat has not moved 0.12 m in the last second of steering:
  // it hops once and plans afresh.
  bool Headway(Vec3 p, const AnimalController& cat, float dt);
};



}  // namespace hc
