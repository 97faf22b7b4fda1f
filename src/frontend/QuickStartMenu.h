#pragma once
// A small menu for the "Home" scene until the full main menu and level
// selection are built: it shows the selected level, steps through the levels
// and starts the selected one in the gameplay scene.
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiText.h"

namespace hc {

class QuickStartMenu : public Behaviour {
  HC_COMPONENT(QuickStartMenu)
 public:
  Ref<UiText> levelLabel;  // shows "Level " and the selected level's number
  int levelCount = 20;     // levels that can be chosen

  void PreviousLevel();
  void NextLevel();
  // Loads "GamePlay", which builds the selected level.
  void PlayButton();

  void OnStart() override;

  static void Describe(TypeBuilder<QuickStartMenu>& b);

 private:
  void Show();
};

}  // namespace hc
