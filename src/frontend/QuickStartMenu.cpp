/*
 * Steps through the levels and starts the chosen one. The choice lives in the static
 * LevelSelectionScript::selectedLevelIndex, not in this object, so it is still there when the
 * gameplay scene loads.
 */
#include "frontend/QuickStartMenu.h"

#include <algorithm>
#include <string>

#include "frontend/LevelSelectionScript.h"
#include "platform/core/Time.h"

namespace hc {

void QuickStartMenu::OnStart() {
  // Leaving a level from the pause panel arrives here with time stopped.
  Time::SetTimeScale(1);
  Show();
}

void QuickStartMenu::PreviousLevel() {
  int& index = LevelSelectionScript::selectedLevelIndex;
  // With 20 levels the index stays within 0..19, so stepping back from 0 stays at 0. The inner max
  // keeps the upper bound from dropping below the lower one when levelCount is 0.
  index = std::clamp(index - 1, 0, std::max(0, levelCount - 1));
  Show();
}

void QuickStartMenu::NextLevel() {
  int& index = LevelSelectionScript::selectedLevelIndex;
  index = std::clamp(index + 1, 0, std::max(0, levelCount - 1));
  Show();
}

void QuickStartMenu::PlayButton() { Engine::Current().LoadScene("GamePlay"); }

void QuickStartMenu::Show() {
  // The index counts from 0 and the label from 1.
  if (UiText* label = levelLabel.Get())
    label->SetText("Level " + std::to_string(LevelSelectionScript::selectedLevelIndex + 1));
}

void QuickStartMenu::Describe(TypeBuilder<QuickStartMenu>& b) {
  b.Field("levelLabel", &QuickStartMenu::levelLabel)
      .Field("levelCount", &QuickStartMenu::levelCount)
      .Operation("PreviousLevel", &QuickStartMenu::PreviousLevel)
      .Operation("NextLevel", &QuickStartMenu::NextLevel)
      .Operation("PlayButton", &QuickStartMenu::PlayButton);
}

}  // namespace hc
