#include "level/LevelPorts.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"

namespace hc::ports {
namespace {

struct State {
  std::map<uint64_t, Handle> rigs;
  std::map<std::string, int, std::less<>> settings;
  bool hasSave = false;
  PlayerData saved;
  int saves = 0;
  int interstitials = 0;
  int bannerHides = 0;
  int vibrations = 0;
  std::vector<std::string> urls;
};

State& S() {
  static State s;
  return s;
}

// Map key of an object's handle; 0 for none.
uint64_t H(SceneObject* o) {
  if (!o) return 0;
  const Handle h = o->GetHandle();
  return (uint64_t{h.index} << 32) | h.generation;
}

}  // namespace

int GetInt(std::string_view key, int defaultValue) {
  auto it = S().settings.find(key);
  return it == S().settings.end() ? defaultValue : it->second;
}
bool HasKey(std::string_view key) { return S().settings.find(key) != S().settings.end(); }
void SetInt(std::string_view key, int value) { S().settings[std::string(key)] = value; }
void ClearSettings() { S().settings.clear(); }

bool Load(PlayerData& out) {
  if (!S().hasSave) {
    Log::Info("No file is Saved");
    return false;
  }
  out = S().saved;
  return true;
}
void Save(const PlayerData& data) {
  S().saved = data;
  S().hasSave = true;
  ++S().saves;
}
int SaveCount() { return S().saves; }
void SetSavedRecord(const PlayerData& data) {
  S().saved = data;
  S().hasSave = true;
}
void ForgetSavedRecord() {
  S().hasSave = false;
  S().saved = {};
}

void HideBanner() { ++S().bannerHides; }
void ShowInterstitial() { ++S().interstitials; }
int InterstitialRequests() { return S().interstitials; }
int BannerHides() { return S().bannerHides; }

void Vibrate() { ++S().vibrations; }
int VibrationCount() { return S().vibrations; }
void OpenUrl(std::string url) { S().urls.push_back(std::move(url)); }
const std::vector<std::string>& OpenedUrls() { return S().urls; }
std::string PackageId() { return "io.housecat.game"; }

void PointRigAt(SceneObject* rig, SceneObject* target) {
  if (rig) S().rigs[H(rig)] = target ? target->GetHandle() : Handle{};
}
SceneObject* RigTarget(SceneObject* rig) {
  auto it = S().rigs.find(H(rig));
  return it == S().rigs.end() ? nullptr : static_cast<SceneObject*>(HandleTable::Resolve(it->second));
}

void Reset() { S() = State{}; }

}  // namespace hc::ports
