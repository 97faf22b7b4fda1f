#pragma once
// The settings dialog, reached from the main menu and from the pause panel:
// each control writes its setting and hands it to the engine at once
// (PlayerSettings); shown again, the dialog reads what is stored. Volumes go
// in tenths, the camera's sensitivity in quarters; the two-way choices are
// toggles, the others buttons that step through their choices.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiText.h"

namespace hc {

class SettingsDialog : public Behaviour {
  HC_COMPONENT(SettingsDialog)
 public:
  // Bars show the value (volumes 0..10 tenths, sensitivity 1..12 quarters);
  // the labels beside them say it in words.
  Ref<ProgressBar> masterBar, musicBar, effectsBar, sensitivityBar;
  Ref<UiText> masterText, musicText, effectsText, sensitivityText;
  Ref<ProgressBar> deadZoneBar;  // 1..8 twentieths of the stick's radius
  Ref<UiText> deadZoneText;
  Ref<Toggle> invertX, invertY, fullscreen, vsync, reducedMotion;
  Ref<UiText> touchText;  // "AUTO", "ALWAYS" or "NEVER"
  Ref<UiText> runText;    // "HOLD" or "TOGGLE"
  Ref<UiText> frameCapText;  // "NONE", "30", "60" or "120"
  // The display page: the window's size ("1280×720"), the sun's shadows
  // and the share of pixels the 3D view is drawn at ("100 %", "75 %", "50 %").
  Ref<UiText> windowSizeText, renderScaleText;
  Ref<Toggle> shadows;
  Ref<Toggle> swingBehind;
  Ref<Toggle> ghost;  // the best run's ghost beside the cat
  Ref<UiText> hudTextText;  // "NORMAL" or "LARGE"

  // `which`: "master", "music" or "effects"; a tenth up or down, within 0..1.
  void VolumeUp(std::string which);
  void VolumeDown(std::string which);
  void SensitivityUp();
  void SensitivityDown();
  void DeadZoneUp();    // a twentieth of the stick's radius more, up to 0.4
  void DeadZoneDown();  // down to 0.05
  // Bound to the switches' change: each reads its switch's new state.
  void InvertXChanged();
  void InvertYChanged();
  void FullscreenChanged();
  void VsyncChanged();
  void ReducedMotionChanged();
  void NextTouchControls();  // auto -> always -> never -> auto
  void NextRunMode();        // hold <-> toggle
  void NextFrameCap();       // none -> 30 -> 60 -> 120 -> none
  void NextWindowSize();     // the next of kWindowSizes, round to the first
  void ShadowsChanged();
  void NextRenderScale();    // 100 -> 75 -> 50 -> 100 %
  void SwingBehindChanged();
  void GhostChanged();
  void NextHudText();        // normal <-> large
  // Shows what is stored (run when the dialog comes up).
  void Refresh();

  void OnEnable() override;
  static void Describe(TypeBuilder<SettingsDialog>& b);

 private:
  void Volume(const std::string& which, float step);
};

}  // namespace hc
