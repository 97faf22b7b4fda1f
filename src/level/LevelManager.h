#pragma once
// Builds the chosen level at the gameplay scene's start and counts its time
// down once play begins. The rest of level play reaches the running level
// through `instance`: the task keyword, the objective, the running LevelInfo
// (`Levels` at `levelno`) and the remaining time.
//
// The level definitions are objects of the gameplay scene kept inactive (each
// a placed level template); the level start spawns an active copy of the
// chosen one and reads every value from the definition itself.
#include <string>
#include <vector>

#include "level/LevelInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class LevelManager : public Behaviour {
  HC_COMPONENT(LevelManager)
 public:
  std::vector<Ref<LevelInfo>> Levels;  // in level order; entry i is level number i + 1
  int levelno = 0;                     // index in Levels of the running level
  bool timmerStart = false;            // the countdown is running
  float timmer = 0;                    // remaining seconds of the running level
  static inline Ref<LevelManager> instance;  // the scene's single instance
  Ref<SceneObject> cat;                // the spawned player cat
  Ref<SceneObject> Freelook;           // carries the orbiting camera rig

  // The running level's task keyword and objective ("" when no level runs).
  std::string KeywordAssign();
  std::string Objecttive();
  // The running level's definition, or nullptr when the list has none there.
  LevelInfo* RunningLevel() const;
  // The spawned copy of the running level's content (owned by the scene).
  SceneObject* LevelContent() const { return content_.Get(); }

  void Initialization();
  void CountDown();

  // Whether the running level is in play: its clock runs, from the play
  // button until the outcome (a pause only stops the clock's time). Before
  // and after, the level holds: the cat's controls read idle and no task,
  // coin or breakable counts, so nothing done behind the start panel or the
  // outcome panels changes the run. A scene without a level is always in play.
  static bool InPlay();

  void OnCreate() override;
  void OnStart() override { Initialization(); }
  void OnFrame() override {
    if (timmerStart) CountDown();
  }

  static void Describe(TypeBuilder<LevelManager>& b);

 private:
  Ref<SceneObject> content_;
};

}  // namespace hc
