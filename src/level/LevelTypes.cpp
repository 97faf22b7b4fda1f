/*
 * Hands each level-play behaviour class to the given registry, so one call makes all five known to
 * it.
 */
#include "level/LevelTypes.h"

#include "level/HudActionButtons.h"
#include "level/PanelSwitch.h"
#include "level/GameManager.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"

namespace hc {

void RegisterLevelTypes(TypeRegistry& r) {
  r.Add<LevelInfo>();
  r.Add<LevelManager>();
  r.Add<GameManager>();
  r.Add<PanelSwitch>();
  r.Add<HudActionButtons>();
}

}  // namespace hc
