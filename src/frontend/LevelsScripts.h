#pragma once
// One level button of the grid: its number, its lock image (the button's
// fourth child), its stars, and the press that starts the level when the
// save file marks it unlocked.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiText.h"
#include "progress/PlayerData.h"

namespace hc {

class LevelsScripts : public Behaviour {
  HC_COMPONENT(LevelsScripts)
 public:
  Ref<ProgressBar> starsSlider;  // the level's stars; its range is scene data
  Ref<UiText> levelNumberText;
  Ref<Button> levelButton;       // the button on this object, found at each refresh

  // Refreshes this button for level `levelIndex` of `data`; `image` is the lock image.
  void SetLevelsValues(const PlayerData& data, int levelIndex, SceneObject* image);
  // The press handler registered by the refresh.
  void OnButtonClick(int index, const PlayerData& data);

  static void Describe(TypeBuilder<LevelsScripts>& b);

 private:
  Sequence Wait();
};

}  // namespace hc
