/*
 * Fills one level button from the saved records and starts its level when pressed. SetLevelsValues
 * gives the press handler the index and its own copy of the records, so a press is judged by the
 * data of the last refresh. OnButtonClick either shows the locked notice or publishes the index
 * and starts Wait, which loads the GamePlay scene. The overlay, bar and notice belong to the
 * shared LevelSelectionScript and are skipped when it is absent.
 */
#include "frontend/LevelsScripts.h"

#include <algorithm>

#include "frontend/FrontendUi.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hc {
using frontend::Show;
using frontend::SetText;
using frontend::Decimal;
using frontend::SceneLoadBarValue;

void LevelsScripts::SetLevelsValues(const PlayerData& data, int levelIndex, SceneObject* image) {
  levelButton = GetComponent<Button>();
  // A position without a record keeps what the scene data shows and gets no handler.
  if (levelIndex < 0 || levelIndex >= static_cast<int>(data.levels.size())) return;
  if (Button* button = levelButton.Get()) {
    // One handler per refresh, so enabling the panel again never stacks presses.
    button->RemoveAllListeners();
    button->AddListener([this, levelIndex, data] { OnButtonClick(levelIndex, data); });
  }
  // Indexes count from 0 and labels from 1, so index 0 reads "1".
  SetText(levelNumberText, std::to_string(levelIndex + 1));
  const LevelsData& record = data.levels[levelIndex];
  if (image) image->SetActive(!record.islevelUnlocked);
  if (ProgressBar* stars = starsSlider.Get())
    stars->SetValue(record.islevelUnlocked ? static_cast<float>(record.startsCollected) : 0.0f);
}

void LevelsScripts::OnButtonClick(int index, const PlayerData& data) {
  LevelSelectionScript* grid = LevelSelectionScript::instance.Get();
  if (index < 0 || index >= static_cast<int>(data.levels.size())) return;
  if (!data.levels[index].islevelUnlocked) {
    if (grid) Show(grid->errormsg, true);
    return;
  }
  // Set before the load starts, because the new scene builds the level found under this index.
  LevelSelectionScript::selectedLevelIndex = index;
  if (grid) Show(grid->loading, true);
  StartSequence(Wait());
  Log::Info("Loading level with index = " + std::to_string(index));
}

Sequence LevelsScripts::Wait() {
  auto load = Engine::Current().LoadSceneInBackground("GamePlay");
  while (!load->isDone) {
    // Looked up again on every pass, since the grid may go away between frames while the load
    // runs.
    LevelSelectionScript* grid = LevelSelectionScript::instance.Get();
    if (ProgressBar* bar = grid ? grid->loadingbar.Get() : nullptr) {
      bar->SetValue(static_cast<float>(SceneLoadBarValue(load->progress)));
      SetText(grid->loadingPercentageText, Decimal(bar->GetValue()) + "%");
    }
    co_await NextFrame();
  }
  if (!load->error.empty()) {
    // The menu stays; do not leave the player behind the overlay.
    Log::Error("LevelsScripts: " + load->error);
    if (LevelSelectionScript* grid = LevelSelectionScript::instance.Get()) Show(grid->loading, false);
  }
}

void LevelsScripts::Describe(TypeBuilder<LevelsScripts>& b) {
  b.Field("starsSlider", &LevelsScripts::starsSlider)
      .Field("levelNumberText", &LevelsScripts::levelNumberText)
      .Field("levelButton", &LevelsScripts::levelButton);
}

}  // namespace hc
