#pragma once
// TEMPORARY SEAM. The parts of the engine and the game that level play reaches
// but that have not reached the main line yet: stored
// settings, the save file owner, the ad manager, device services and the
// camera rig. Each function names the real call it stands for; when that
// part lands, its body becomes that call and, once all have, this file goes.
// Until then the state lives here in memory so behaviours and tests see what
// the real part would show.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace hc {

// One level's saved progress and the root record (stands for progress/PlayerData).
struct LevelsData {
  bool isLevelCompleted = false;
  bool islevelUnlocked = false;
  int startsCollected = 0;
  friend bool operator==(const LevelsData&, const LevelsData&) = default;
};
struct CatData {
  bool isUnlock = false;
  int price = 0;
  float speed = 0;
  float jumpSpeed = 0;
  friend bool operator==(const CatData&, const CatData&) = default;
};
struct PlayerData {
  std::vector<LevelsData> levels;
  std::vector<CatData> cats;
  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

namespace ports {

// Stored settings: StoredSettings::GetInt / SetInt.
int GetInt(std::string_view key, int defaultValue);
bool HasKey(std::string_view key);
void SetInt(std::string_view key, int value);
void ClearSettings();

// The save file owner: DataManager::Instance()->Load() / Save(data).
// Load gives nothing (false) when no file was saved.
bool Load(PlayerData& out);
void Save(const PlayerData& data);
int SaveCount();
void SetSavedRecord(const PlayerData& data);  // tests: the file's content
void ForgetSavedRecord();

// Ad manager: AdsPluginScript HideBanner / ShowInterstitial.
void HideBanner();
void ShowInterstitial();
int InterstitialRequests();
int BannerHides();

// Device services: vibration, opening a store link, the package identifier.
void Vibrate();
int VibrationCount();
void OpenUrl(std::string url);
const std::vector<std::string>& OpenedUrls();
std::string PackageId();

// The orbiting camera rig on `rig`: follow and look-at targets.
void PointRigAt(SceneObject* rig, SceneObject* target);
SceneObject* RigTarget(SceneObject* rig);

// Forgets everything above (tests, and the start of each app run).
void Reset();

}  // namespace ports
}  // namespace hc
