/*
 * Answers device requests by recording each one and then calling a hook for the real effect, which
 * does nothing in this base class. LoadDeviceConfig supplies the settings, starting from the
 * defaults and replacing just the values it can read. OpenUrl puts a link through IsOpenableUrl
 * and files it as opened or refused. The latest instance constructed is the one Current returns,
 * and OnAnimate counts the visible toast down.
 */
#include "platform/device/DeviceServices.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {
DeviceServices* g_current = nullptr;
}

DeviceConfig LoadDeviceConfig(const std::string& file) {
  DeviceConfig config;
  std::filesystem::path path = file.empty() ? Assets::Root() / "config" / "device.json" : std::filesystem::path(file);
  std::string text, why;
  if (!ReadRegularFile(path, 1u << 20, text, why)) {
    // A default file that cannot be read falls back silently; the error is logged just for a file
    // named by the caller.
    if (!file.empty()) Log::Error("device config '" + path.string() + "' cannot be read (" + why + "); using the defaults");
    return config;
  }
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("device config '" + path.string() + "' is not a JSON object; using the defaults");
    return config;
  }
  // The two keys fail separately: a bad packageId keeps its default while a good storeScheme still
  // applies.
  for (auto [key, target] : {std::pair{"packageId", &config.packageId}, std::pair{"storeScheme", &config.storeScheme}}) {
    try {
      std::string value = jsonread::StringOr(j, key, "", *target);
      if (value.empty()) throw jsonread::BadField{key, "expected a non-empty string"};
      *target = value;
    } catch (const jsonread::BadField& bad) {
      Log::Error(jsonread::FieldError(path.string(), bad) + "; using the default");
    }
  }
  return config;
}

bool IsOpenableUrl(std::string_view url, std::string_view storeScheme) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  std::string scheme(url.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "http" || scheme == "https") return url.substr(colon).starts_with("://") && url.size() > colon + 3;
  return !storeScheme.empty() && scheme == storeScheme;
}

DeviceServices::DeviceServices(DeviceConfig config) : config_(std::move(config)) { g_current = this; }

DeviceServices::~DeviceServices() {
  // If a newer instance has taken over, destroying an older one leaves the newer one current.
  if (g_current == this) g_current = nullptr;
}

DeviceServices* DeviceServices::Current() { return g_current; }

void DeviceServices::Vibrate() {
  ++vibrations_;
  DoVibrate();
}

void DeviceServices::SetSleepTimeoutNever() {
  sleepNever_ = true;
  DoSleepNever();
}

bool DeviceServices::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url, config_.storeScheme)) {
    refused_.emplace_back(url);
    Log::Warning("refused to open '" + std::string(url) + "': only http, https and " + config_.storeScheme +
                 " links are opened");
    return false;
  }
  // Recorded before the hook runs, so an entry means the link was accepted, not that a handler
  // managed to open it.
  opened_.emplace_back(url);
  DoOpenUrl(opened_.back());
  return true;
}

void DeviceServices::Quit() {
  quitAsked_ = true;
  if (auto* e = Engine::CurrentOrNull()) e->Quit();
}

void DeviceServices::ShowToast(std::string text) {
  toasts_.push_back(text);
  toast_ = std::move(text);
  // A new toast replaces the one on screen and restarts the full time; nothing is queued.
  toastRemaining_ = kLongToastSeconds;
}

bool DeviceServices::BackKeyPressed() { return Input::GetKeyDown(Key::Escape); }

void DeviceServices::PressBack() {
  if (InputSystem* input = InputSystem::Current()) input->Command("key Escape tap");
}

void DeviceServices::OnAnimate(float) {
  // A toast is device chrome: it runs on real time, so a paused game still clears it.
  if (toastRemaining_ <= 0) return;
  toastRemaining_ -= Time::UnscaledDeltaTime();
  if (toastRemaining_ <= 0) {
    toastRemaining_ = 0;
    toast_.clear();
  }
}

}  // namespace hc
