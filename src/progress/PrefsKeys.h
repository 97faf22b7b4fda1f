#pragma once

// The one table of stored-settings keys: names (case-sensitive, spelled as the
// game has always spelled them) and the default each reader uses. Every user
// of a key goes through these constants instead of repeating the text.
//
//   PrefsKeys::coin.Get()            the balance, 0 on a fresh install
//   PrefsKeys::coin.Set(balance + 5)
//   PrefsKeys::SoundOn()             exactly 1 means on; 0, 2 or -1 mean muted

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/storage/StoredSettings.h"

namespace hc {

// An integer key with the default its readers pass.
struct IntPref {
  std::string_view name;
  std::int32_t defaultValue;
  std::int32_t Get() const { return StoredSettings::GetInt(name, defaultValue); }
  void Set(std::int32_t value) const { StoredSettings::SetInt(name, value); }
  // Adds `amount`, staying at the ends of the range instead of wrapping.
  void Add(std::int64_t amount) const {
    const std::int64_t sum = std::int64_t{Get()} + amount;
    Set(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max())));
  }
};
// An integer key that is written and never read.
struct WriteOnlyPref {
  std::string_view name;
  void Set(std::int32_t value) const { StoredSettings::SetInt(name, value); }
};
struct FloatPref {
  std::string_view name;
  float defaultValue;
  float Get() const { return StoredSettings::GetFloat(name, defaultValue); }
  void Set(float value) const { StoredSettings::SetFloat(name, value); }
};

namespace PrefsKeys {

inline constexpr IntPref coin{"coin", 0};                   // the coin balance
inline constexpr IntPref sound{"sound", 1};                 // 1 on; anything else muted
inline constexpr IntPref vibration{"vibration", 1};         // 1 on, 0 off
inline constexpr IntPref index{"index", 0};                 // cat last shown in the shop, from 0
inline constexpr WriteOnlyPref catSelected{"catSelected"};  // copy of index on select
inline constexpr IntPref task{"task", 0};                   // targets the running level asks for
inline constexpr WriteOnlyPref RateUs{"RateUs"};            // 1 once the store page was opened from a level
inline constexpr IntPref UnlockedLevel{"UnlockedLevel", 0}; // the level menu controller's own count
inline constexpr WriteOnlyPref Level{"Level"};              // last level number chosen there
inline constexpr WriteOnlyPref unlockleveladd{"unlockleveladd"};
// Coins earned over the player's whole time with the game (pickups and video
// rewards; spending leaves it); the main menu shows it. Never below `coin`.
inline constexpr IntPref TotalEarning{"TotalEarning", 0};
inline constexpr FloatPref cash{"cash", 0.0f};              // never written: reads as 0
inline constexpr IntPref RemoveAds{"RemoveAds", 0};         // exactly 1 turns ad requests off

// Per-cat unlock flags of the cat selection screen: position p uses "cat<p+1>".
inline constexpr int kCatKeyCount = 8;
inline constexpr std::int32_t kCatKeyDefault = 0;
// "cat1" for position 0 ... "cat8" for position 7.
std::string CatKeyName(int position);
inline std::int32_t GetCat(int position) { return StoredSettings::GetInt(CatKeyName(position), kCatKeyDefault); }
inline void SetCat(int position, std::int32_t value) { StoredSettings::SetInt(CatKeyName(position), value); }

// The player's own settings (the settings dialog), under keys of the game's
// own that nothing else uses. The `sound` switch above still mutes all.
inline constexpr FloatPref masterVolume{"settings.master_volume", 1.0f};         // 0..1
inline constexpr FloatPref musicVolume{"settings.music_volume", 1.0f};           // 0..1
inline constexpr FloatPref effectsVolume{"settings.effects_volume", 1.0f};       // 0..1
inline constexpr FloatPref cameraSensitivity{"settings.camera_sensitivity", 1.0f};  // 0.25..3
inline constexpr FloatPref stickDeadZone{"settings.stick_dead_zone", 0.15f};     // 0.05..0.4 of the on-screen stick's radius
inline constexpr IntPref invertCameraX{"settings.invert_camera_x", 0};           // 1 flips the camera's turn
inline constexpr IntPref invertCameraY{"settings.invert_camera_y", 0};           // 1 flips the camera's tilt
inline constexpr IntPref touchControls{"settings.touch_controls", 0};            // 0 auto, 1 always, 2 never
inline constexpr IntPref fullscreen{"settings.fullscreen", 0};                   // 1 fullscreen, 0 windowed
inline constexpr IntPref vsync{"settings.vsync", 1};                             // 1 waits for the display
inline constexpr IntPref frameCap{"settings.frame_cap", 0};                      // frames a second at most: 0 (none), 30, 60, 120
inline constexpr IntPref reducedMotion{"settings.reduced_motion", 0};            // 1: no punches or bobbing
inline constexpr IntPref toggleRun{"settings.toggle_run", 0};                    // 1: a press starts and stops running
inline constexpr IntPref windowWidth{"settings.window_width", 1280};             // the window's size when not fullscreen,
inline constexpr IntPref windowHeight{"settings.window_height", 720};            //   one of the dialog's sizes
inline constexpr IntPref swingBehind{"settings.camera_swing_behind", 1};      // 0: the camera never swings behind the cat by itself
inline constexpr IntPref ghost{"settings.ghost", 0};                         // 1: the level's best run runs beside the cat
inline constexpr IntPref largeHudText{"settings.large_hud_text", 0};          // 1: the HUD's pills and messages a quarter larger
inline constexpr IntPref shadows{"settings.shadows", 1};                         // 0: the sun casts no shadows
inline constexpr IntPref renderScale{"settings.render_scale", 100};              // per cent of the window's width and height the 3D view is drawn at: 100, 75, 50
// The keys bound to forward, back, left, right, jump, run, meow, pause and
// attack, by key name ("W", "Space", "LeftShift", "MouseRight"); absent: the
// default key.
inline constexpr std::string_view keyBindings[] = {"settings.key_forward", "settings.key_back", "settings.key_left",
                                                   "settings.key_right",   "settings.key_jump", "settings.key_run",
                                                   "settings.key_meow",    "settings.key_pause", "settings.key_attack"};

inline bool SoundOn() { return sound.Get() == 1; }
inline bool VibrationOn() { return vibration.Get() == 1; }
inline bool AdsRemoved() { return RemoveAds.Get() == 1; }

}  // namespace PrefsKeys

}  // namespace hc
