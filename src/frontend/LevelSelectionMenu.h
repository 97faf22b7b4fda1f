#pragma once
// The level selection panel's controller for its stored-settings view of
// unlocking: a count of unlocked levels under `UnlockedLevel` (20 at every
// creation), the lock notice for a level chosen beyond it, the button that
// raises it, and the back button to the previous panel.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiText.h"

namespace hc {

class LevelSelectionMenu : public Behaviour {
  HC_COMPONENT(LevelSelectionMenu)
 public:
  std::vector<Ref<Button>> levelButton;  // the level buttons in level order
  Ref<SceneObject> backButton;           // not read by any operation
  Ref<SceneObject> loading;
  Ref<ProgressBar> loadingbar;
  Ref<UiText> loadingPercentageText;
  int levelNum = 0;        // the chosen level's number, from 1; 0 after each enabling
  int unlockLevelNum = 0;  // read from UnlockedLevel
  Ref<SceneObject> lockLevelPanel;  // the lock notice; its first child carries a tween
  Ref<SceneObject> currentPanel;    // hidden by back
  Ref<SceneObject> previousPanel;   // shown by back
  Ref<SceneObject> header;          // not read by any operation
  Ref<SceneObject> levelContent;    // not read by any operation

  void LoadLevel(std::string levelName);
  void Selectlevel();
  void NextButtonFunction();
  void OkButtonClick();
  void BackButton();
  void Unlocklevelbutton();

  void OnCreate() override;
  void OnEnable() override;
  static void Describe(TypeBuilder<LevelSelectionMenu>& b);

 private:
  void unlockLevels(int num);
  void ChooseCurrent();
  Sequence Wait();
  Sequence WaitforBack();
};

}  // namespace hc
