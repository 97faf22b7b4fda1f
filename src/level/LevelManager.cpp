/*
 * Turns the level selection into a playing level. The start step has GameManager spawn the cat,
 * clones the chosen definition, places the cat and fills in HUD and camera. From then on
 * `timmerStart` governs everything: GameManager's play button sets it, each frame lowers the time
 * while it is set, and completion or a clock that runs out clears it.
 */
#include "level/LevelManager.h"

#include "frontend/LevelSelectionScript.h"
#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/rig/OrbitRig.h"
#include "platform/scene/Template.h"
#include "progress/PrefsKeys.h"

namespace hc {

LevelInfo* LevelManager::RunningLevel() const {
  if (levelno < 0 || levelno >= static_cast<int>(Levels.size())) return nullptr;
  return Levels[levelno].Get();
}

std::string LevelManager::KeywordAssign() {
  LevelInfo* level = RunningLevel();
  return level ? level->taskKeyword : std::string();
}

std::string LevelManager::Objecttive() {
  LevelInfo* level = RunningLevel();
  return level ? level->Objective : std::string();
}

bool LevelManager::InPlay() {
  const LevelManager* level = instance.Get();
  return !level || level->timmerStart;
}

void LevelManager::OnCreate() {
  instance = this;
  // Read through `instance`, which empties with the scene: a later scene
  // without a level leaves the controls free.
  TouchInput::holdHook = [] { return !InPlay(); };
}

void LevelManager::Initialization() {
  GameManager* game = GameManager::instance.Get();
  // Comes before the level lookup, so a cat is spawned even when no definition is found; the
  // placement and camera steps below need it.
  if (game) cat = game->Catinstantiate();

  levelno = LevelSelectionScript::selectedLevelIndex;
  Log::Info(std::to_string(levelno));
  // With 5 levels, a selection of 5 or more builds the first. The cast keeps the comparison
  // signed, so an empty list gives -1 and RunningLevel then returns null.
  if (levelno > static_cast<int>(Levels.size()) - 1) levelno = 0;
  // A negative index never comes from the level selection; build level 1
  // rather than read before the list.
  if (levelno < 0) levelno = 0;

  LevelInfo* level = RunningLevel();
  if (!level) {
    Log::Error("LevelManager: no level definition at position " + std::to_string(levelno) + " of Levels");
    return;
  }

  // The definition is kept inactive; the copy is the level that plays.
  if (SceneObject* copy = Clone(level->Owner())) {
    copy->SetActive(true);
    content_ = copy;
  }
  timmer = level->timmer;
  if (SceneObject* c = cat.Get()) {
    if (SceneObject* start = level->startingPos.Get())
      c->SetPosition(start->Position());
    else
      Log::Error("LevelManager: level " + std::to_string(levelno + 1) + " has no startingPos");
  }
  if (game) game->DisplayTask(level->taskImg, level->totalTaskCollection);
  PrefsKeys::task.Set(level->totalTaskCollection);
  if (UiText* objective = game ? game->objectiveText.Get() : nullptr) objective->SetText(level->Objective);
  if (SceneObject* freelook = Freelook.Get()) {
    if (OrbitRig* rig = freelook->GetComponent<OrbitRig>()) {
      rig->SetFollow(cat.Get());
      rig->SetLookAt(cat.Get());
    } else {
      Log::Error("LevelManager: Freelook carries no OrbitRig; the camera does not follow the cat");
    }
  }
  // `levelno` counts from 0 and the label from 1, so index 0 shows as level 1.
  if (game) game->CurrentLevelNoDisplay(levelno + 1);
}

void LevelManager::CountDown() {
  timmer -= Time::DeltaTime();
  GameManager* game = GameManager::instance.Get();
  if (game) game->DisplayTimer(timmer);
  if (timmer <= 0) {
    if (game) game->LevelFailed();
    // Cleared even without a GameManager, so the end is handled once. With 0.01 seconds left, a
    // frame of 0.016 gives -0.006 and ends the run.
    timmerStart = false;
  }
}

void LevelManager::Describe(TypeBuilder<LevelManager>& b) {
  b.Field("Levels", &LevelManager::Levels)
      .Field("levelno", &LevelManager::levelno)
      .Field("timmerStart", &LevelManager::timmerStart)
      .Field("timmer", &LevelManager::timmer)
      .Field("cat", &LevelManager::cat)
      .Field("Freelook", &LevelManager::Freelook)
      .Operation("Initialization", &LevelManager::Initialization)
      .Operation("CountDown", &LevelManager::CountDown);
}

}  // namespace hc
