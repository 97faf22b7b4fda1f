#pragma once
// Scenario commands for playing a level the way a player who knows the house
// does, through the stick only:
//   walk-to X Z [RADIUS] [TIMEOUT] [SPEED]
// holds the stick (the "Horizontal" and "Vertical" axes of the scripted
// input) towards the floor point (X, Z), as seen from the main camera, until
// the player's cat is within RADIUS metres of it (default 0.2), then lets the
// stick go. SPEED (0..1, default 1) is how far the stick is pushed. Fails
// when the cat is not there within TIMEOUT seconds of game time (default 15).
// The steering itself lives in autoplay/Steering.h, shared with the autopilot.

namespace hc {
void RegisterTaskCommands();
}
