/*
 * Checks a chosen level against a stored count of unlocked levels and runs the loading overlay.
 * LoadLevel and Selectlevel meet in ChooseCurrent, which stores the number and hands over to
 * NextButtonFunction; that either shows the lock notice or starts Wait. OnEnable prepares each
 * showing by reading the count and clearing the choice. Wait and WaitforBack are sequences spread
 * over frames, the first loading the GamePlay scene, the second swapping panels.
 */
#include "frontend/LevelSelectionMenu.h"

#include <charconv>

#include "frontend/FrontendUi.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "progress/PrefsKeys.h"

namespace hc {
using frontend::Show;
using frontend::SetText;
using frontend::Click;
using frontend::RestartFirstChildTween;
using frontend::Decimal;
using frontend::SceneLoadBarValue;

// Replaces whatever count is stored, so levels added by Unlocklevelbutton last until the next
// creation.
void LevelSelectionMenu::OnCreate() { PrefsKeys::UnlockedLevel.Set(20); }

void LevelSelectionMenu::OnEnable() {
  unlockLevelNum = PrefsKeys::UnlockedLevel.Get();
  levelNum = 0;
  unlockLevels(unlockLevelNum);
}

void LevelSelectionMenu::unlockLevels(int num) {
  // The smaller number wins: a count of 20 with 15 buttons visits 15, and with 30 buttons it
  // leaves the last ten alone.
  const int n = std::min(num, static_cast<int>(levelButton.size()));
  for (int i = 0; i < n; ++i)
    if (Button* b = levelButton[i].Get())
      if (SceneObject* lock = b->Owner().Child(3)) lock->SetActive(false);
}

void LevelSelectionMenu::LoadLevel(std::string levelName) {
  int parsed = 0;
  const char* end = levelName.data() + levelName.size();
  // Parsing stops at the first character that is not a digit, so `p` must reach the end: "12"
  // gives 12, while "12a" stops early and is rejected.
  auto [p, ec] = std::from_chars(levelName.data(), end, parsed);
  // Not a whole decimal number: nothing happens.
  if (levelName.empty() || ec != std::errc() || p != end) return;
  levelNum = parsed;
  Log::Info(std::to_string(levelNum));
  ChooseCurrent();
}

void LevelSelectionMenu::Selectlevel() { ChooseCurrent(); }

void LevelSelectionMenu::ChooseCurrent() {
  PrefsKeys::Level.Set(levelNum);
  // Also hides a notice left by an earlier choice: with 20 levels unlocked, 21 shows it and 20
  // takes it away.
  Show(lockLevelPanel, unlockLevelNum < levelNum);
  NextButtonFunction();
}

void LevelSelectionMenu::NextButtonFunction() {
  Click();
  if (unlockLevelNum < levelNum) {
    Show(lockLevelPanel, true);
    // The panel may already be visible, so showing it is not enough to replay its animation.
    RestartFirstChildTween(lockLevelPanel);
    return;
  }
  Show(loading, true);
  StartSequence(Wait());
}

void LevelSelectionMenu::OkButtonClick() {
  Click();
  Show(lockLevelPanel, false);
}

void LevelSelectionMenu::BackButton() {
  Log::Info("Back");
  Click();
  Show(loading, true);
  StartSequence(WaitforBack());
}

void LevelSelectionMenu::Unlocklevelbutton() {
  Click();
  PrefsKeys::UnlockedLevel.Set(PrefsKeys::UnlockedLevel.Get() + 1);
  PrefsKeys::unlockleveladd.Set(1);
  // The member is read again because the lock tests use it and not the stored value; the lock
  // images are next updated at the following enabling.
  unlockLevelNum = PrefsKeys::UnlockedLevel.Get();
}

Sequence LevelSelectionMenu::Wait() {
  auto load = Engine::Current().LoadSceneInBackground("GamePlay");
  while (!load->isDone) {
    if (ProgressBar* bar = loadingbar.Get()) {
      // At progress 0.5 the bar gets 56. The label reads the value back from the bar, so it shows
      // what the bar accepted.
      bar->SetValue(static_cast<float>(SceneLoadBarValue(load->progress)));
      SetText(loadingPercentageText, Decimal(bar->GetValue()) + "%");
    }
    // Hands control back until the next frame; without it the loop would hold up the very frame
    // loop that the game runs on.
    co_await NextFrame();
  }
  // A failed load also ends the loop, so the overlay has to be removed for the menu to be usable
  // again.
  if (!load->error.empty()) {
    Log::Error("LevelSelectionMenu: " + load->error);
    Show(loading, false);
  }
}

Sequence LevelSelectionMenu::WaitforBack() {
  // Needs the `hc::` prefix, since the member function Wait hides the timer of the same name.
  co_await hc::Wait(1.0f);
  if (ProgressBar* bar = loadingbar.Get()) {
    // A bar at 0 moves to 20, and one already at 35 goes straight to 100; this shows activity and
    // measures nothing.
    bar->SetValue(bar->GetValue() <= 1 ? bar->GetValue() + 20 : 100);
    SetText(loadingPercentageText, "Loading ...  " + Decimal(bar->GetValue()) + "%");
  }
  Show(currentPanel, false);
  Show(previousPanel, true);
  Show(loading, false);
}

void LevelSelectionMenu::Describe(TypeBuilder<LevelSelectionMenu>& b) {
  b.Field("levelButton", &LevelSelectionMenu::levelButton)
      .Field("backButton", &LevelSelectionMenu::backButton)
      .Field("loading", &LevelSelectionMenu::loading)
      .Field("loadingbar", &LevelSelectionMenu::loadingbar)
      .Field("loadingPercentageText", &LevelSelectionMenu::loadingPercentageText)
      .Field("levelNum", &LevelSelectionMenu::levelNum)
      .Field("unlockLevelNum", &LevelSelectionMenu::unlockLevelNum)
      .Field("lockLevelPanel", &LevelSelectionMenu::lockLevelPanel)
      .Field("currentPanel", &LevelSelectionMenu::currentPanel)
      .Field("previousPanel", &LevelSelectionMenu::previousPanel)
      .Field("header", &LevelSelectionMenu::header)
      .Field("levelContent", &LevelSelectionMenu::levelContent)
      .Operation("LoadLevel", &LevelSelectionMenu::LoadLevel)
      .Operation("Selectlevel", &LevelSelectionMenu::Selectlevel)
      .Operation("NextButtonFunction", &LevelSelectionMenu::NextButtonFunction)
      .Operation("OkButtonClick", &LevelSelectionMenu::OkButtonClick)
      .Operation("BackButton", &LevelSelectionMenu::BackButton)
      .Operation("Unlocklevelbutton", &LevelSelectionMenu::Unlocklevelbutton);
}

}  // namespace hc
