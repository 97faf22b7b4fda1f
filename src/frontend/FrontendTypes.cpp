/*
 * Adds the front end's behaviours to the type registry in one call, among them the settings and
 * key pages, the key hints and the HUD text sizing.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/BindingHint.h"
#include "frontend/CatSelection.h"
#include "frontend/CatSelectionDataManager.h"
#include "frontend/CatsDisplayManager.h"
#include "frontend/HudTextSize.h"
#include "frontend/KeyBindingsDialog.h"
#include "frontend/LevelSelectionMenu.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/LevelsScripts.h"
#include "frontend/MainMenuScript.h"
#include "frontend/SettingsDialog.h"
#include "frontend/SplashController.h"

namespace hc {

// A new behaviour in this folder needs its header included above and its own Add line here to be
// registered with the others.
void RegisterFrontendTypes(TypeRegistry& r) {
  r.Add<SplashController>();
  r.Add<MainMenuScript>();
  r.Add<LevelSelectionScript>();
  r.Add<LevelsScripts>();
  r.Add<LevelSelectionMenu>();
  r.Add<CatSelection>();
  r.Add<CatsDisplayManager>();
  r.Add<CatSelectionDataManager>();
  r.Add<SettingsDialog>();
  r.Add<KeyBindingsDialog>();
  r.Add<BindingHint>();
  r.Add<HudTextSize>();
}

}  // namespace hc
