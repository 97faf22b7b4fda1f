#pragma once
// Scenario commands for playing a level the way a player who knows the house
// does, through the stick only:
//   walk-to X Z [RADIUS] [TIMEOUT] [SPEED]
// holds the stick (the "Horizontal" and "Vertical" axes of the scripted
// input) towards the floor point (X, Z), as seen from the main camera, until
// the player's cat is within RADIUS metres of it (default 0.2), then lets the
// stick go. SPEED (0..1, default 1) is how far the stick is pushed. Fails
// when the cat is not there within TIMEOUT seconds of game time (default 15).
#include "platform/core/Math.h"

namespace hc {
void RegisterTaskCommands();
// The stick deflection (Horizontal, Vertical), each within -1..1, that moves
// the player's cat along the flat world direction `dir` as seen from the
// main camera; the larger of the two is at most |dir|'s share of full stick.
Vec2 StickFor(Vec3 dir);
}
