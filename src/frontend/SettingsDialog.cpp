/*
 * Turns presses in the settings dialog into stored settings: a handler loads the whole set, edits
 * one value, saves it and hands the result to the engine. No copy is kept between presses, so the
 * store is the shared state, and Refresh rebuilds the display from it. Handlers for bars and
 * stepping buttons end with Refresh; those for switches do not, as the switch already shows its
 * new state.
 */
#include "frontend/SettingsDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "frontend/FrontendUi.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace hc {
using frontend::SetText;
using frontend::Click;
namespace {

// Steps land on whole tenths and quarters however many were taken.
float Snap(float v, float step) { return std::round(v / step) * step; }

// Rounds before the cast, which would cut off the fraction: 69.99999 shows as 70 %, not 69 %.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; }
// Load keeps the sensitivity at 3 or below, so a text such as 1.25 and the sign fits the buffer
// with room to spare.
std::string Times(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f\u00d7", static_cast<double>(v));
  return buf;
}

// Runs one round of load, edit, save and apply. Saving must come before applying, because
// ApplyPlayerSettings reads the store again and would miss an unsaved edit. `edit` is a plain
// function pointer, which a lambda converts to only without captures, so a switch's state travels
// in `arg` as 1 or 0. With no engine running the setting is still stored.
void Change(bool display, void (*edit)(PlayerSettings&, float), float arg = 0) {
  PlayerSettings s = PlayerSettings::Load();
  edit(s, arg);
  s.Save();
  if (Engine* e = Engine::CurrentOrNull()) ApplyPlayerSettings(*e, display);
}

}  // namespace

// The name is checked before anything else happens, so an unknown one only logs an error. The
// pointer aims into the local copy that is saved afterwards. Clamping follows snapping because
// snapping can pass the limit: 0.97 plus a step is 1.07, which snaps to 1.1 and is cut to 1.
void SettingsDialog::Volume(const std::string& which, float step) {
  PlayerSettings s = PlayerSettings::Load();
  float* v = which == "master" ? &s.masterVolume : which == "music" ? &s.musicVolume
             : which == "effects"                 ? &s.effectsVolume
                                                  : nullptr;
  if (!v) {
    Log::Error("SettingsDialog: no volume named \"" + which + "\" (master, music or effects)");
    return;
  }
  Click();
  *v = std::clamp(Snap(*v + step, 0.1f), 0.0f, 1.0f);
  s.Save();
  if (Engine* e = Engine::CurrentOrNull()) ApplyPlayerSettings(*e, false);
  Refresh();
}

void SettingsDialog::VolumeUp(std::string which) { Volume(which, 0.1f); }
void SettingsDialog::VolumeDown(std::string which) { Volume(which, -0.1f); }

// A value off the grid is brought onto it by the first press: 1.1 plus 0.25 is 1.35, which snaps
// to 1.25, and the next press gives 1.5.
void SettingsDialog::SensitivityUp() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.cameraSensitivity = std::min(3.0f, Snap(s.cameraSensitivity + 0.25f, 0.25f)); });
  Refresh();
}
void SettingsDialog::SensitivityDown() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.cameraSensitivity = std::max(0.25f, Snap(s.cameraSensitivity - 0.25f, 0.25f)); });
  Refresh();
}

// The limits of both dead zone steps repeat the ones in Load. A wider limit here would be stored
// but pulled back at the next read, so change them together.
void SettingsDialog::DeadZoneUp() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.stickDeadZone = std::min(0.4f, Snap(s.stickDeadZone + 0.05f, 0.05f)); });
  Refresh();
}
// From 0.05 a step down snaps to 0, and the max lifts it back to 0.05.
void SettingsDialog::DeadZoneDown() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.stickDeadZone = std::max(0.05f, Snap(s.stickDeadZone - 0.05f, 0.05f)); });
  Refresh();
}

// Stores the state the switch already has instead of flipping the stored value, so a repeated call
// stores the same result. With no switch bound it returns before anything is stored. The other
// handlers named Changed follow the same pattern.
void SettingsDialog::InvertXChanged() {
  const Toggle* t = invertX.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.invertCameraX = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}
void SettingsDialog::InvertYChanged() {
  const Toggle* t = invertY.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.invertCameraY = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}
// The one handler that passes true for `display`: with false the new value would be stored but the
// window would stay as it is. True also applies the stored window size.
void SettingsDialog::FullscreenChanged() {
  const Toggle* t = fullscreen.Get();
  if (!t) return;
  Click();
  Change(true, [](PlayerSettings& s, float v) { s.fullscreen = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}
void SettingsDialog::VsyncChanged() {
  const Toggle* t = vsync.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.vsync = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}
void SettingsDialog::ReducedMotionChanged() {
  const Toggle* t = reducedMotion.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.reducedMotion = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}

// 2 plus 1 wraps to 0. A further mode would also need the range check in Load, the mapping in
// ApplyPlayerSettings and the names in Refresh.
void SettingsDialog::NextTouchControls() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.touchControls = (s.touchControls + 1) % 3; });
  Refresh();
}

void SettingsDialog::NextRunMode() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.toggleRun = !s.toggleRun; });
  Refresh();
}

// 120 falls through to the last branch and gives 0. A cap added to this cycle must also be
// accepted by Load, or it would read back as 0 and the cycle would start over.
void SettingsDialog::NextFrameCap() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.frameCap = s.frameCap == 0 ? 30 : s.frameCap == 30 ? 60 : s.frameCap == 60 ? 120 : 0; });
  Refresh();
}

namespace {
// Null without an engine as well as without a render system, so callers test the result.
RenderSystem* Render() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<RenderSystem>() : nullptr;
}
// {0, 0} is what WindowSizesFor takes as an unknown desktop, for which it offers the whole table.
std::pair<int, int> Desktop() {
  const RenderSystem* render = Render();
  return render ? render->DesktopSize() : std::pair(0, 0);
}
}  // namespace

// Steps from the size in use here, not the raw stored one: 1920x1080 stored on a 1400 by 800
// desktop counts as 1366x768, the last that fits, so the press wraps to 800x600. It does without
// Change, because applying with `display` would also force the stored fullscreen state on the
// window, and applying without it would skip the size.
void SettingsDialog::NextWindowSize() {
  Click();
  PlayerSettings s = PlayerSettings::Load();
  // Only the sizes this desktop can show, going round.
  const auto sizes = WindowSizesFor(Desktop());
  const auto at = std::find(sizes.begin(), sizes.end(), s.WindowSizeOn(Desktop()));
  // The end test comes first because at + 1 must not be formed from the end iterator.
  const auto next = at == sizes.end() || at + 1 == sizes.end() ? sizes.front() : *(at + 1);
  s.windowWidth = next.first;
  s.windowHeight = next.second;
  s.Save();
  // Only the size: a fullscreen window (F11) stays so and takes it on leaving.
  if (RenderSystem* render = Render()) render->SetWindowSize(s.windowWidth, s.windowHeight);
  Refresh();
}

void SettingsDialog::ShadowsChanged() {
  const Toggle* t = shadows.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.shadows = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}

// The scale is kept in whole per cent so that these comparisons are exact; ApplyPlayerSettings
// turns it into a fraction, 75 into 0.75.
void SettingsDialog::NextRenderScale() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.renderScale = s.renderScale == 100 ? 75 : s.renderScale == 75 ? 50 : 100; });
  Refresh();
}

void SettingsDialog::GhostChanged() {
  const Toggle* t = ghost.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.ghost = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}

void SettingsDialog::SwingBehindChanged() {
  const Toggle* t = swingBehind.Get();
  if (!t) return;
  Click();
  Change(false, [](PlayerSettings& s, float v) { s.swingBehind = v != 0; }, t->IsOn() ? 1.0f : 0.0f);
}

// The flipped flag differs from the one in HudTextSize, which makes ApplyPlayerSettings resize the
// HUD text at once.
void SettingsDialog::NextHudText() {
  Click();
  Change(false, [](PlayerSettings& s, float) { s.largeHudText = !s.largeHudText; });
  Refresh();
}

// Fills the controls from a single Load, so the values shown are already within their ranges. Bars
// and switches that are not bound are skipped.
void SettingsDialog::Refresh() {
  const PlayerSettings s = PlayerSettings::Load();
  auto bar = [](const Ref<ProgressBar>& b, float v) {
    if (ProgressBar* p = b.Get()) p->SetValue(v);
  };
  // The factors undo the handlers' step sizes, so one press moves a bar by one: a volume of 0.7
  // shows as 7, a sensitivity of 1.25 as 5, a dead zone of 0.15 as 3. Rounding removes the float
  // remainder. A changed step size needs its factor changed too.
  bar(masterBar, std::round(s.masterVolume * 10));
  bar(musicBar, std::round(s.musicVolume * 10));
  bar(effectsBar, std::round(s.effectsVolume * 10));
  bar(sensitivityBar, std::round(s.cameraSensitivity * 4));
  bar(deadZoneBar, std::round(s.stickDeadZone * 20));
  SetText(deadZoneText, Percent(s.stickDeadZone));
  SetText(masterText, Percent(s.masterVolume));
  SetText(musicText, Percent(s.musicVolume));
  SetText(effectsText, Percent(s.effectsVolume));
  SetText(sensitivityText, Times(s.cameraSensitivity));
  // The window's own state: F11 may have changed it since it was stored.
  bool full = s.fullscreen;
  // With a render system the live state wins; the stored flag is shown only when there is none.
  if (Engine* e = Engine::CurrentOrNull())
    if (auto* render = e->GetSystem<RenderSystem>()) full = render->IsFullscreen();
  // A notifying setter would run the Changed handlers while the dialog is merely being filled, and
  // each would store and apply its setting again.
  auto toggle = [](const Ref<Toggle>& t, bool on) {
    if (Toggle* p = t.Get()) p->SetIsOnWithoutNotify(on);
  };
  toggle(invertX, s.invertCameraX);
  toggle(invertY, s.invertCameraY);
  toggle(fullscreen, full);
  toggle(vsync, s.vsync);
  toggle(reducedMotion, s.reducedMotion);
  static const char* const kTouch[] = {"AUTO", "ALWAYS", "NEVER"};
  // Load admits only 0, 1 and 2, so the index stays within the three names.
  SetText(touchText, kTouch[s.touchControls]);
  SetText(runText, s.toggleRun ? "TOGGLE" : "HOLD");
  SetText(frameCapText, s.frameCap == 0 ? std::string("NONE") : std::to_string(s.frameCap));
  // Shows the size as it fits this desktop, which is also where NextWindowSize starts, so label
  // and next step agree.
  const auto size = s.WindowSizeOn(Desktop());
  SetText(windowSizeText, std::to_string(size.first) + "\u00d7" + std::to_string(size.second));
  toggle(shadows, s.shadows);
  toggle(swingBehind, s.swingBehind);
  toggle(ghost, s.ghost);
  SetText(hudTextText, s.largeHudText ? "LARGE" : "NORMAL");
  SetText(renderScaleText, std::to_string(s.renderScale) + " %");
}

// Nothing is cached in the dialog, so a change made elsewhere while it was hidden shows up now.
void SettingsDialog::OnEnable() { Refresh(); }

// The quoted names are independent of the C++ ones, so whatever refers to a field or operation by
// name needs its string kept when a member is renamed. Volume is left out and is reached through
// VolumeUp and VolumeDown, the two operations that take an argument.
void SettingsDialog::Describe(TypeBuilder<SettingsDialog>& b) {
  b.Field("masterBar", &SettingsDialog::masterBar)
      .Field("musicBar", &SettingsDialog::musicBar)
      .Field("effectsBar", &SettingsDialog::effectsBar)
      .Field("sensitivityBar", &SettingsDialog::sensitivityBar)
      .Field("masterText", &SettingsDialog::masterText)
      .Field("musicText", &SettingsDialog::musicText)
      .Field("effectsText", &SettingsDialog::effectsText)
      .Field("sensitivityText", &SettingsDialog::sensitivityText)
      .Field("deadZoneBar", &SettingsDialog::deadZoneBar)
      .Field("deadZoneText", &SettingsDialog::deadZoneText)
      .Field("invertX", &SettingsDialog::invertX)
      .Field("invertY", &SettingsDialog::invertY)
      .Field("fullscreen", &SettingsDialog::fullscreen)
      .Field("vsync", &SettingsDialog::vsync)
      .Field("reducedMotion", &SettingsDialog::reducedMotion)
      .Field("touchText", &SettingsDialog::touchText)
      .Field("runText", &SettingsDialog::runText)
      .Field("frameCapText", &SettingsDialog::frameCapText)
      .Field("windowSizeText", &SettingsDialog::windowSizeText)
      .Field("renderScaleText", &SettingsDialog::renderScaleText)
      .Field("shadows", &SettingsDialog::shadows)
      .Field("swingBehind", &SettingsDialog::swingBehind)
      .Field("ghost", &SettingsDialog::ghost)
      .Field("hudTextText", &SettingsDialog::hudTextText)
      .Operation("VolumeUp", &SettingsDialog::VolumeUp)
      .Operation("VolumeDown", &SettingsDialog::VolumeDown)
      .Operation("SensitivityUp", &SettingsDialog::SensitivityUp)
      .Operation("SensitivityDown", &SettingsDialog::SensitivityDown)
      .Operation("DeadZoneUp", &SettingsDialog::DeadZoneUp)
      .Operation("DeadZoneDown", &SettingsDialog::DeadZoneDown)
      .Operation("InvertXChanged", &SettingsDialog::InvertXChanged)
      .Operation("InvertYChanged", &SettingsDialog::InvertYChanged)
      .Operation("FullscreenChanged", &SettingsDialog::FullscreenChanged)
      .Operation("VsyncChanged", &SettingsDialog::VsyncChanged)
      .Operation("ReducedMotionChanged", &SettingsDialog::ReducedMotionChanged)
      .Operation("NextTouchControls", &SettingsDialog::NextTouchControls)
      .Operation("NextRunMode", &SettingsDialog::NextRunMode)
      .Operation("NextFrameCap", &SettingsDialog::NextFrameCap)
      .Operation("NextWindowSize", &SettingsDialog::NextWindowSize)
      .Operation("ShadowsChanged", &SettingsDialog::ShadowsChanged)
      .Operation("NextRenderScale", &SettingsDialog::NextRenderScale)
      .Operation("SwingBehindChanged", &SettingsDialog::SwingBehindChanged)
      .Operation("GhostChanged", &SettingsDialog::GhostChanged)
      .Operation("NextHudText", &SettingsDialog::NextHudText)
      .Operation("Refresh", &SettingsDialog::Refresh);
}

}  // namespace hc
