#pragma once
// The player's stick and jump button, driven towards places in the world:
// one layer for the scenario commands that steer the cat (walk-to, hop, push,
// chase) and for the autopilot. Everything goes through the input system's
// touch-controls axes and buttons, as a player's thumbs would; what comes
// back is an empty string, or the input's one-line refusal.
#include <string>

#include "platform/core/MathTypes.h"

namespace hc {

class InputSystem;
class AnimalController;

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

}  // namespace hc
