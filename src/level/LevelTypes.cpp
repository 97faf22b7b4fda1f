#include "level/LevelTypes.h"

#include "frontend/LevelSelectionScript.h"
#include "frontend/QuickStartMenu.h"
#include "level/HudActionButtons.h"
#include "level/PanelSwitch.h"
#include "level/GameManager.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "tasks/AudioScript.h"
#include "tasks/FloatingText.h"

namespace hc {

void RegisterLevelTypes(TypeRegistry& r) {
  r.Add<LevelInfo>();
  r.Add<LevelManager>();
  r.Add<GameManager>();
  r.Add<AudioScript>();
  r.Add<FloatingText>();
  r.Add<LevelSelectionScript>();
  r.Add<QuickStartMenu>();
  r.Add<PanelSwitch>();
  r.Add<HudActionButtons>();
}

}  // namespace hc
