/*
 * Reads the save file on each enabling and passes the records to the level buttons, which set
 * themselves up from them.
 */
#include "frontend/LevelSelectionScript.h"

#include "frontend/LevelsScripts.h"
#include "progress/DataManager.h"

namespace hc {

void LevelSelectionScript::OnEnable() {
  DataManager* files = DataManager::Instance();
  auto loaded = files ? files->Load() : std::nullopt;
  // No records: the buttons stay as the scene data set them, without handlers.
  if (!loaded) return;
  // Replaces the previous records whole, so progress saved since the last showing appears.
  data = std::move(*loaded);
  for (size_t i = 0; i < levelsButtons.size(); ++i) {
    LevelsScripts* button = levelsButtons[i].Get();
    // An empty slot is skipped without shifting the others: slot 4 still gets index 4.
    if (!button) continue;
    button->SetLevelsValues(data, static_cast<int>(i), button->Owner().Child(3));
  }
}

void LevelSelectionScript::Describe(TypeBuilder<LevelSelectionScript>& b) {
  // The chosen level is registered with Static because it belongs to the class, not to one panel.
  b.Field("levelsButtons", &LevelSelectionScript::levelsButtons)
      .Field("loading", &LevelSelectionScript::loading)
      .Field("errormsg", &LevelSelectionScript::errormsg)
      .Field("loadingbar", &LevelSelectionScript::loadingbar)
      .Field("loadingPercentageText", &LevelSelectionScript::loadingPercentageText)
      .Static("selectedLevelIndex", &selectedLevelIndex);
}

}  // namespace hc
