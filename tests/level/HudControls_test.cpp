#include <gtest/gtest.h>

#include <optional>

#include "level/HudActionButtons.h"
#include "level/PanelSwitch.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {

class HudControls : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    input = engine->AddSystem(std::make_unique<ScriptedInputSystem>());
    input->SetScreenSize(1920, 1080);
    buttons = engine->CreateObject("Attack")->AddComponent<HudActionButtons>();
    engine->Frame(0.02f);
  }
  // Whether the cat would see its attack and meow inputs in the next frame.
  std::pair<bool, bool> NextFrame() {
    engine->Frame(0.02f);
    return {TouchInput::GetMouseButtonDown(0), TouchInput::GetKeyDown(Key::F)};
  }

  std::optional<Engine> engine{std::in_place};
  InputSystem* input = nullptr;
  HudActionButtons* buttons = nullptr;
};

TEST_F(HudControls, AttackAndMeowHandTheCatItsOwnInputForOneFrame) {
  buttons->MeowButton();
  EXPECT_EQ(NextFrame(), std::make_pair(false, true));
  EXPECT_EQ(NextFrame(), std::make_pair(false, false));
  buttons->AttackButton();
  EXPECT_EQ(NextFrame(), std::make_pair(true, false));
  EXPECT_EQ(NextFrame(), std::make_pair(false, false));
  // Quick presses each attack: nothing of the button comes back as a click.
  buttons->AttackButton();
  EXPECT_EQ(NextFrame(), std::make_pair(true, false));
}

TEST_F(HudControls, APanelPutsItsListAwayEachTimeItIsShown) {
  SceneObject* controls = engine->CreateObject("Controls");
  SceneObject* pause = engine->CreateObject("Pause");
  pause->SetActive(false);
  auto* panel = pause->AddComponent<PanelSwitch>();
  panel->hideOnShow = {controls};
  panel->Show();
  EXPECT_FALSE(controls->ActiveSelf());
  controls->SetActive(true);
  panel->Hide();
  EXPECT_TRUE(controls->ActiveSelf());  // hiding the panel leaves them as they are
  panel->Show();
  EXPECT_FALSE(controls->ActiveSelf());
}

}  // namespace
}  // namespace hc
