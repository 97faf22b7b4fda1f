/*
 * Moves the player's settings between the stored keys, a plain struct and the engine's systems.
 * Load replaces or clamps whatever is out of range, Save writes the fields back as they stand, and
 * ApplyPlayerSettings begins with a fresh Load, so a change has to be saved before it can be
 * applied. The window-size functions pick from kWindowSizes for a given desktop and leave the
 * stored choice alone.
 */
#include "frontend/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "frontend/HudTextSize.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/rig/OrbitRig.h"
#include "platform/tween/TweenAnimation.h"
#include "progress/PrefsKeys.h"

namespace hc {
namespace {

float InRange(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

PlayerSettings PlayerSettings::Load() {
  namespace K = PrefsKeys;
  PlayerSettings s;
  s.masterVolume = InRange(K::masterVolume.Get(), 0, 1, 1);
  s.musicVolume = InRange(K::musicVolume.Get(), 0, 1, 1);
  s.effectsVolume = InRange(K::effectsVolume.Get(), 0, 1, 1);
  s.cameraSensitivity = InRange(K::cameraSensitivity.Get(), 0.25f, 3, 1);
  s.stickDeadZone = InRange(K::stickDeadZone.Get(), 0.05f, 0.4f, 0.15f);
  // A flag tested with == 1 reads an odd value such as 7 as off, one tested with != 0 reads it as
  // on. Each test is chosen so that a damaged value lands on the struct's own default.
  s.invertCameraX = K::invertCameraX.Get() == 1;
  s.invertCameraY = K::invertCameraY.Get() == 1;
  const int touch = K::touchControls.Get();
  s.touchControls = touch >= 0 && touch <= 2 ? touch : 0;
  s.fullscreen = K::fullscreen.Get() == 1;
  s.vsync = K::vsync.Get() != 0;
  const int cap = K::frameCap.Get();
  s.frameCap = cap == 30 || cap == 60 || cap == 120 ? cap : 0;
  s.reducedMotion = K::reducedMotion.Get() == 1;
  s.toggleRun = K::toggleRun.Get() == 1;
  s.swingBehind = K::swingBehind.Get() != 0;
  s.ghost = K::ghost.Get() == 1;
  s.largeHudText = K::largeHudText.Get() == 1;
  const int w = K::windowWidth.Get(), h = K::windowHeight.Get();
  // Width and height count only as a pair: 1280 with 600 matches no row, and both fields keep
  // their initial values.
  for (const auto& size : kWindowSizes)
    if (size[0] == w && size[1] == h) {
      s.windowWidth = w;
      s.windowHeight = h;
    }
  s.shadows = K::shadows.Get() != 0;
  const int scale = K::renderScale.Get();
  s.renderScale = scale == 75 || scale == 50 ? scale : 100;
  // The loops below use the action number as index into the stored key names, so an action added
  // without a name stops the build here.
  static_assert(std::size(K::keyBindings) == kKeyActionCount);
  const KeyBindings defaults = DefaultKeyBindings();
  for (size_t i = 0; i < kKeyActionCount; ++i) {
    const Key k = KeyFromName(StoredSettings::GetString(K::keyBindings[i], KeyName(defaults[i])));
    s.keys[i] = k == Key::None ? defaults[i] : k;
  }
  // The check takes the whole set of bindings, so it has to wait until the loop above has filled
  // it. One refusal drops every stored key, because putting back a single default could collide
  // with another key the player chose.
  for (size_t i = 0; i < kKeyActionCount; ++i)
    if (!BindingRefusal(s.keys, static_cast<KeyAction>(i), s.keys[i]).empty()) {
      s.keys = defaults;
      break;
    }
  return s;
}

void PlayerSettings::Save() const {
  namespace K = PrefsKeys;
  K::masterVolume.Set(masterVolume);
  K::musicVolume.Set(musicVolume);
  K::effectsVolume.Set(effectsVolume);
  K::cameraSensitivity.Set(cameraSensitivity);
  K::stickDeadZone.Set(stickDeadZone);
  K::invertCameraX.Set(invertCameraX ? 1 : 0);
  K::invertCameraY.Set(invertCameraY ? 1 : 0);
  K::touchControls.Set(touchControls);
  K::fullscreen.Set(fullscreen ? 1 : 0);
  K::vsync.Set(vsync ? 1 : 0);
  K::frameCap.Set(frameCap);
  K::reducedMotion.Set(reducedMotion ? 1 : 0);
  K::toggleRun.Set(toggleRun ? 1 : 0);
  K::swingBehind.Set(swingBehind ? 1 : 0);
  K::ghost.Set(ghost ? 1 : 0);
  K::largeHudText.Set(largeHudText ? 1 : 0);
  K::windowWidth.Set(windowWidth);
  K::windowHeight.Set(windowHeight);
  K::shadows.Set(shadows ? 1 : 0);
  K::renderScale.Set(renderScale);
  for (size_t i = 0; i < kKeyActionCount; ++i) StoredSettings::SetString(K::keyBindings[i], KeyName(keys[i]));
}

// A size stays only if both sides fit: a 1400 by 800 desktop gets the first four, up to 1366x768.
// The table's rising order is kept, and WindowSizeOn relies on it when it takes the last entry as
// the largest.
std::vector<std::pair<int, int>> WindowSizesFor(std::pair<int, int> desktop) {
  std::vector<std::pair<int, int>> sizes;
  for (const auto& size : kWindowSizes)
    if (desktop.first <= 0 || desktop.second <= 0 || (size[0] <= desktop.first && size[1] <= desktop.second))
      sizes.emplace_back(size[0], size[1]);
  // Callers use front() and back() without a test, so the list must never be empty.
  if (sizes.empty()) sizes.emplace_back(kWindowSizes[0][0], kWindowSizes[0][1]);
  return sizes;
}

std::pair<int, int> PlayerSettings::WindowSizeOn(std::pair<int, int> desktop) const {
  const auto sizes = WindowSizesFor(desktop);
  const std::pair<int, int> mine{windowWidth, windowHeight};
  return std::find(sizes.begin(), sizes.end(), mine) != sizes.end() ? mine : sizes.back();
}

void ApplyPlayerSettings(Engine& engine, bool display) {
  const PlayerSettings s = PlayerSettings::Load();
  if (auto* audio = engine.GetSystem<AudioSystem>()) audio->SetMix({s.masterVolume, s.musicVolume, s.effectsVolume});
  if (auto* input = engine.GetSystem<InputSystem>()) {
    // Built anew and handed over whole: a field not copied here would go out with its initial
    // value.
    PlayerControls c;
    c.cameraSensitivity = s.cameraSensitivity;
    c.stickDeadZone = s.stickDeadZone;
    c.invertCameraX = s.invertCameraX;
    c.invertCameraY = s.invertCameraY;
    // Load lets through only 0, 1 and 2, so the last branch stands for 0.
    c.touchControls = s.touchControls == 1   ? TouchControlsMode::Always
                      : s.touchControls == 2 ? TouchControlsMode::Never
                                             : TouchControlsMode::Auto;
    c.toggleRun = s.toggleRun;
    c.keys = s.keys;
    input->State().SetPlayerControls(c);
  }
  TweenAnimation::reducedMotion = s.reducedMotion;
  OrbitRig::playerSwingBehind = s.swingBehind;
  // Compared first so that a volume step does not rework the HUD text. ApplyAll is given only the
  // engine, so the flag must hold the new size before the call.
  if (HudTextSize::large != s.largeHudText) {
    HudTextSize::large = s.largeHudText;
    HudTextSize::ApplyAll(engine);
  }
  if (auto* render = engine.GetSystem<RenderSystem>()) {
    if (render->Vsync() != s.vsync) render->SetVsync(s.vsync);
    render->SetFrameCap(s.frameCap);
    render->SetShadows(s.shadows);
    render->SetRenderScale(static_cast<float>(s.renderScale) / 100.0f);
    // Compared with the window's live state, so applying an unchanged setting leaves the window
    // alone.
    if (display && render->IsFullscreen() != s.fullscreen) render->SetFullscreen(s.fullscreen);
    if (const auto size = s.WindowSizeOn(render->DesktopSize()); display && render->WindowSize() != size)
      render->SetWindowSize(size.first, size.second);
  }
}

}  // namespace hc
