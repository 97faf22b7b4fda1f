#pragma once
// The level grid: each time the panel is enabled it reads the save file and
// refreshes every level button (number, lock image, stars, press handler).
// It also carries the chosen level, which outlives scene loads: the level
// start builds it, the outcome records under it and the next-level button
// advances it.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiText.h"
#include "progress/PlayerData.h"

namespace hc {

class LevelsScripts;

class LevelSelectionScript : public Behaviour {
  HC_COMPONENT(LevelSelectionScript)
 public:
  std::vector<Ref<LevelsScripts>> levelsButtons;  // in level order: position i shows level i + 1
  Ref<SceneObject> loading;                       // the loading overlay
  Ref<SceneObject> errormsg;                      // shown when a locked level is pressed
  Ref<ProgressBar> loadingbar;
  Ref<UiText> loadingPercentageText;
  PlayerData data;  // the saved records read at the last enabling
  // Index of the chosen level in the level list, counted from 0; process lifetime.
  static inline int selectedLevelIndex = 0;
  static inline Ref<LevelSelectionScript> instance;

  void OnCreate() override { instance = this; }
  void OnEnable() override;
  static void Describe(TypeBuilder<LevelSelectionScript>& b);
};

}  // namespace hc
