#pragma once
// The player's settings (volumes, camera, on-screen controls, display,
// comfort), kept in the stored settings under the game's own "settings."
// keys (PrefsKeys), handed to the engine at start-up and again whenever the
// settings dialog changes one, so each takes effect at once and survives a
// restart. The sound switch of the main menu and the HUD still mutes
// everything through the master volume; these multiply under it.
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputState.h"

namespace hc {

class Engine;

// The windowed sizes the dialog steps through, smallest first; 1280x720 is
// the game's own. A stored size that is not one of them reads as 1280x720.
inline constexpr int kWindowSizes[][2] = {{800, 600}, {1024, 768}, {1280, 720}, {1366, 768},
                                          {1600, 900}, {1920, 1080}, {2560, 1440}};

// The entries of kWindowSizes that fit a usable desktop of that size (screen
// coordinates), smallest first: all of them while the desktop is unknown
// ({0, 0}), and at least the smallest, which the window then fits itself.
std::vector<std::pair<int, int>> WindowSizesFor(std::pair<int, int> desktop);

struct PlayerSettings {
  float masterVolume = 1;       // 0..1
  float musicVolume = 1;        // 0..1
  float effectsVolume = 1;      // 0..1
  float cameraSensitivity = 1;  // 0.25..3
  float stickDeadZone = 0.15f;  // 0.05..0.4 of the on-screen stick's radius
  bool invertCameraX = false;
  bool invertCameraY = false;
  int touchControls = 0;        // 0 auto, 1 always, 2 never
  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 0;             // 0 (none), 30, 60 or 120 frames a second
  bool reducedMotion = false;
  bool toggleRun = false;
  bool swingBehind = true;      // the camera swings round behind the running cat when left alone
  bool ghost = false;           // the level's best run runs beside the cat, see-through
  bool largeHudText = false;
  int windowWidth = 1280;       // one of kWindowSizes, in screen coordinates
  int windowHeight = 720;
  bool shadows = true;
  int renderScale = 100;        // per cent: 100, 75 or 50
  KeyBindings keys = DefaultKeyBindings();  // a stored set with a conflict reads as the defaults

  // What is stored, each value brought into its range (a hand-edited or
  // damaged store cannot hand the engine a NaN volume or an unknown mode).
  static PlayerSettings Load();
  void Save() const;
  // The window size to use on that desktop: the player's where it fits, else
  // the largest offered one (a size kept from a larger desktop comes back in;
  // the stored choice stays for when it fits again).
  std::pair<int, int> WindowSizeOn(std::pair<int, int> desktop) const;
};

// Hands the stored settings to `engine`'s systems: the sound mix, the camera
// and control options, reduced motion, v-sync, the quality (shadows, render
// scale), and with `display` also fullscreen and the window's size (left out
// after start-up unless the change is theirs, so F11 or a window dragged
// bigger is not undone by another change).
void ApplyPlayerSettings(Engine& engine, bool display);

}  // namespace hc
