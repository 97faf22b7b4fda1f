#pragma once
// A hash of what a run has made of the scene: every live object's name,
// active flag and world placement, in creation order, bit for bit. Two runs
// of one build with one seed give the same hash; a pinned hash catches drift
// across commits and compilers (tests/scenarios/house-state-hash.scenario,
// docs/determinism.md).
#include <cstdint>
#include <string>

namespace hc {

class Engine;
class Scene;

uint64_t SceneStateHash(const Engine& engine);
// The same over the objects of one scene only (a replay's checkpoints: what
// survives scene loads depends on the way the player came, not on the run).
uint64_t SceneStateHash(const Engine& engine, const Scene& scene);
// "0x" and sixteen hex digits, as the scenario command `expect state-hash` takes it.
std::string FormatStateHash(uint64_t hash);

}  // namespace hc
