/*
 * Checks that player settings survive being stored and reloaded, and that they arrive at the
 * audio, input and render systems. The fixture gives each test its own directory and a headless
 * engine; one test saves, closes and reopens the store there before applying, the other writes raw
 * keys and inspects what Load makes of them. The store and the reduced motion flag are static, so
 * they outlive a test and the destructor has to reset them.
 */
#include "frontend/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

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
