#include "level/LevelPorts.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hc::ports {
namespace {

struct BarTween {
  float from = 0;
  float to = 0;
  double start = 0;
  float seconds = 0;
};

struct State {
  std::map<uint64_t, std::string> texts;
  std::map<uint64_t, std::shared_ptr<const Texture>> pictures;
  std::map<uint64_t, float> bars;
  std::map<uint64_t, BarTween> tweens;
  std::map<uint64_t, int> stops;
  std::map<uint64_t, Handle> rigs;
  std::map<std::string, int, std::less<>> settings;
  float master = 1;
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

float Conform(float v) {
  if (!std::isfinite(v)) v = 0;
  return std::nearbyint(std::clamp(v, 0.0f, 100.0f));
}

}  // namespace

void SetText(SceneObject* label, std::string text) {
  if (label) S().texts[H(label)] = std::move(text);
}
std::string Text(SceneObject* label) {
  auto it = S().texts.find(H(label));
  return it == S().texts.end() ? std::string() : it->second;
}
void SetPicture(SceneObject* image, std::shared_ptr<const Texture> picture) {
  if (image) S().pictures[H(image)] = std::move(picture);
}
std::shared_ptr<const Texture> Picture(SceneObject* image) {
  auto it = S().pictures.find(H(image));
  return it == S().pictures.end() ? nullptr : it->second;
}
void SetBarValue(SceneObject* bar, float value) {
  if (!bar) return;
  S().tweens.erase(H(bar));
  S().bars[H(bar)] = Conform(value);
}
float BarValue(SceneObject* bar) {
  auto& s = S();
  if (auto t = s.tweens.find(H(bar)); t != s.tweens.end()) {
    const double k = t->second.seconds > 0 ? (Time::Now() - t->second.start) / t->second.seconds : 1.0;
    const float v = t->second.from + (t->second.to - t->second.from) * static_cast<float>(std::clamp(k, 0.0, 1.0));
    return Conform(v);
  }
  auto it = s.bars.find(H(bar));
  return it == s.bars.end() ? 0.0f : it->second;
}
void TweenBar(SceneObject* bar, float target, float seconds) {
  if (!bar) return;
  const float from = BarValue(bar);
  S().tweens[H(bar)] = BarTween{from, target, Time::Now(), seconds};
}

void SetMasterVolume(float volume) { S().master = std::clamp(volume, 0.0f, 1.0f); }
float MasterVolume() { return S().master; }
void StopSound(SceneObject* object) {
  if (object) ++S().stops[H(object)];
}
int StopCount(SceneObject* object) {
  auto it = S().stops.find(H(object));
  return it == S().stops.end() ? 0 : it->second;
}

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
