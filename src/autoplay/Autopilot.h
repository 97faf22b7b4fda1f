#pragma once
// A bot that plays one level of the gameplay scene the way a player does:
// it sees what a player sees (the objective's keyword and how many of its
// targets count, the targets and coins where the markers and the minimap show
// them, the cat, the house's solids) and acts only through the player's input: the touch-controls stick
// and jump button, and the pointer on the start panel's play button. It never
// calls a game operation, sets a field or moves the cat.
//
// It plans on a NavGrid baked from the level's static solids when play starts,
// walks its paths with the stick, jumps its jump links (Steering.h), and per
// task kind, one step function chosen from a table (TaskSteps.h):
// leans into milk until the drink starts, stands in the bath, chases mice
// where they are going, pushes breakables off their surface's nearest edge,
// pushes trash along a path into the garbage area, fetches the key and
// carries it to the gate. A coin is taken on the way when its detour costs
// less than the five points it is worth (a second on the clock is one).
//
// Closed loop throughout: every frame it looks again where the cat and the
// targets are, so small changes of movement or layout do not break it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace hc {

class GameManager;
class InputSystem;
class LevelManager;

// What one level's run came to, as the level's outcome panel and HUD show it.
struct AutoplayResult {
  int level = 0;           // 1-based
  bool finished = false;   // the level-complete panel came up
  float timeLimit = 0;     // seconds
  float timeLeft = 0;      // seconds on the clock at the end
  int coins = 0;           // coins picked up
  int score = 0;           // the outcome panel's score
  int stars = 0;
  std::string why;         // for a level not finished: stuck where, which target unreachable
};

class Autopilot {
 public:
  // `seed` varies the path and coin tie-breaks, nothing else.
  Autopilot(int level, uint64_t seed);
  ~Autopilot();
  // Looks and presses for the coming frame; call before every frame of the
  // gameplay scene. False once the level has ended (or cannot go on).
  bool Step(float dt);
  // Gives up where it stands (out of game time or wall time): `why` names it.
  void GiveUp(const std::string& why);
  const AutoplayResult& Result() const { return result_; }
  // One line on what it is doing now: where the cat is, the target, the plan.
  std::string Trace() const;

 private:
  struct State;
  // The outcome panels and the start panel: what Step returns while play is not on.
  std::optional<bool> Panels(InputSystem& input, GameManager& gm, LevelManager& lm);
  std::unique_ptr<State> s_;
  AutoplayResult result_;
};

}  // namespace hc
