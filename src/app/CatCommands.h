#pragma once
// Scenario commands for driving the cat like a restless player:
//   random-input SECONDS SEED [TARGET X0 Y0 Z0 X1 Y1 Z1]
// holds random stick directions, runs, jumps, attacks and meows for SECONDS
// of game time, the same sequence for the same SEED. With a TARGET it also
// checks every frame that the target's position stays inside the box from
// (X0, Y0, Z0) to (X1, Y1, Z1), and fails at the first frame it does not.
namespace hc {
void RegisterCatCommands();
}
