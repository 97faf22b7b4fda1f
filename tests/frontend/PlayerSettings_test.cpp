#include "frontend/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenAnimation.h"
#include "progress/PrefsKeys.h"
#include "support/HeadlessEngine.h"

namespace hc {
namespace {

class PlayerSettingsTest : public test::HeadlessEngine {
 protected:
  PlayerSettingsTest() {
    // The running test's name is part of the path, so the tests here never share a directory.
    // Clearing it first drops files left by a run that ended before its destructor.
    dir = std::filesystem::temp_directory_path() /
          ("hc-player-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    InstallAllSystems();
  }
  ~PlayerSettingsTest() override {
    TweenAnimation::reducedMotion = false;
    // The store leaves the directory before the directory is deleted.
    StoredSettings::UseInMemory();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

// Most values are picked to differ from the defaults, so a field lost on the way would show up as
// its default.
TEST_F(PlayerSettingsTest, WhatIsSavedSurvivesARestartAndReachesTheEngine) {
  StoredSettings::Open(dir);
  PlayerSettings s;
  s.masterVolume = 0.8f;
  s.musicVolume = 0.3f;
  s.effectsVolume = 0.6f;
  s.cameraSensitivity = 1.75f;
  s.stickDeadZone = 0.3f;
  s.invertCameraY = true;
  s.touchControls = 2;
  s.fullscreen = true;
  s.vsync = false;
  s.frameCap = 60;
  s.reducedMotion = true;
  s.toggleRun = true;
  s.windowWidth = 1600;
  s.windowHeight = 900;
  s.shadows = false;
  s.renderScale = 50;
  s.Save();
  // The process ends; the next one opens the same store.
  StoredSettings::Close();
  StoredSettings::Open(dir);
  // No settings object is passed in, so what reaches the engine has to come from the reopened
  // store.
  ApplyPlayerSettings(engine, true);

  auto* audio = engine.GetSystem<AudioSystem>();
  // Group gain is master times group volume: 0.8 * 0.3 = 0.24 for music, 0.8 * 0.6 = 0.48 for
  // effects.
  EXPECT_FLOAT_EQ(audio->GroupGain(true), 0.8f * 0.3f);
  EXPECT_FLOAT_EQ(audio->GroupGain(false), 0.8f * 0.6f);
  const PlayerControls& c = engine.GetSystem<InputSystem>()->State().Controls();
  EXPECT_FLOAT_EQ(c.cameraSensitivity, 1.75f);
  EXPECT_FLOAT_EQ(c.stickDeadZone, 0.3f);
  // Only the Y axis was inverted, so this catches the two axes being swapped or tied together.
  EXPECT_FALSE(c.invertCameraX);
  EXPECT_TRUE(c.invertCameraY);
  EXPECT_EQ(c.touchControls, TouchControlsMode::Never);
  EXPECT_TRUE(c.toggleRun);
  auto* render = engine.GetSystem<RenderSystem>();
  EXPECT_TRUE(render->IsFullscreen());
  EXPECT_FALSE(render->Vsync());
  EXPECT_EQ(render->FrameCap(), 60);
  EXPECT_TRUE(TweenAnimation::reducedMotion);
  EXPECT_EQ(render->WindowSize(), std::pair(1600, 900));
  EXPECT_FALSE(render->Shadows());
  // The setting is a percentage and the renderer takes a fraction, so 50 becomes 0.5.
  EXPECT_FLOAT_EQ(render->RenderScale(), 0.5f);
  // The frame the renderer is handed asks for no shadows, whatever the sun says.
  engine.Frame(1 / 60.0f);
  EXPECT_FALSE(render->LastFrame().light.shadows);
  // Without `display` a later change leaves the window as the player set it (F11).
  render->SetFullscreen(false);
  // The store still says fullscreen, so the window would switch back here if the flag were
  // ignored.
  ApplyPlayerSettings(engine, false);
  EXPECT_FALSE(render->IsFullscreen());
}

// The window on a desktop smaller than the player's choice: only the sizes
// that fit are offered, a size kept from a larger desktop comes back in (the
// largest that fits, the choice kept for a larger desktop again), and the
// window is never made larger than the desktop or smaller than the minimum.
TEST_F(PlayerSettingsTest, TheWindowSizeFitsTheDesktop) {
  using Size = std::pair<int, int>;
  EXPECT_EQ(WindowSizesFor({0, 0}).size(), std::size(kWindowSizes));  // unknown: every size
  EXPECT_EQ(WindowSizesFor({1366, 728}), (std::vector<Size>{{800, 600}, {1280, 720}}));
  EXPECT_EQ(WindowSizesFor({640, 480}), (std::vector<Size>{{800, 600}}));  // the smallest, fitted by the window
  PlayerSettings s;
  s.windowWidth = 1920;
  s.windowHeight = 1080;
  EXPECT_EQ(s.WindowSizeOn({1366, 728}), Size(1280, 720));
  EXPECT_EQ(s.WindowSizeOn({2560, 1400}), Size(1920, 1080));
  struct Case {
    Size asked, desktop, got;
  } cases[] = {
      {{1920, 1080}, {1280, 680}, {1280, 680}},  // larger than the desktop
      {{420, 680}, {1920, 1040}, {720, 680}},    // too narrow to read
      {{420, 300}, {0, 0}, {720, 540}},          // no desktop known: the minimum still holds
      {{1920, 1080}, {640, 400}, {640, 400}},    // a desktop below the minimum: all of it
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderSystem::FitWindowSize(c.asked.first, c.asked.second, c.desktop), c.got)
        << c.asked.first << "x" << c.asked.second << " on " << c.desktop.first << "x" << c.desktop.second;
  // The twin told of a desktop fits what it is asked, and the stored choice
  // reaches it brought in.
  StoredSettings::Open(dir);
  s.Save();
  auto* render = engine.GetSystem<RenderSystem>();
  render->SetDesktopSize(1366, 728);
  ApplyPlayerSettings(engine, true);
  EXPECT_EQ(render->WindowSize(), Size(1280, 720));
  render->SetWindowSize(2560, 1440);
  EXPECT_EQ(render->WindowSize(), Size(1366, 728));
  EXPECT_EQ(PlayerSettings::Load().windowWidth, 1920);  // the choice is kept
}

TEST_F(PlayerSettingsTest, StoredValuesOutOfRangeAreBroughtIntoIt) {
  struct Case {
    const char* key;
    float value;
  } floats[] = {{"settings.master_volume", NAN}, {"settings.music_volume", 7}, {"settings.effects_volume", -1},
                {"settings.camera_sensitivity", 100}};
  // Numbers beyond a limit land on the nearest one: 7 becomes 1, -1 becomes 0, 100 becomes 3. NaN
  // has no nearest limit and gives the default, 1.
  for (const auto& f : floats) StoredSettings::SetFloat(f.key, f.value);
  StoredSettings::SetInt("settings.touch_controls", 9);
  StoredSettings::SetInt("settings.vsync", 0);
  StoredSettings::SetInt("settings.frame_cap", 45);  // not one of the choices: no cap
  StoredSettings::SetInt("settings.window_width", 1601);  // not one of the sizes: the game's own
  StoredSettings::SetInt("settings.render_scale", 10);    // not one of the choices: every pixel
  const PlayerSettings s = PlayerSettings::Load();
  EXPECT_FLOAT_EQ(s.masterVolume, 1);
  EXPECT_FLOAT_EQ(s.musicVolume, 1);
  EXPECT_FLOAT_EQ(s.effectsVolume, 0);
  EXPECT_FLOAT_EQ(s.cameraSensitivity, 3);
  EXPECT_EQ(s.touchControls, 0);
  EXPECT_FALSE(s.vsync);
  EXPECT_EQ(s.frameCap, 0);
  // Only a width was stored, yet width and height fall back as a pair.
  EXPECT_EQ(std::pair(s.windowWidth, s.windowHeight), std::pair(1280, 720));
  EXPECT_EQ(s.renderScale, 100);
  // A fresh store: every default, nothing inverted, auto touch controls.
  StoredSettings::UseInMemory();
  const PlayerSettings fresh = PlayerSettings::Load();
  EXPECT_FLOAT_EQ(fresh.masterVolume, 1);
  EXPECT_TRUE(fresh.vsync);
  EXPECT_EQ(fresh.touchControls, 0);
  EXPECT_FALSE(fresh.toggleRun);
}

}  // namespace
}  // namespace hc
