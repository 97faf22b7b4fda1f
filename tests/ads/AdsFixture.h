#pragma once
// A running engine with the scripted input, the UI, the recording device and
// the ads system over a simulated service whose kinds all fill by hand
// (manual), so each test decides when an ad loads, fails or closes.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsPluginScript.h"
#include "platform/storage/StoredSettings.h"
#include "progress/PrefsKeys.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessEngine.h"

namespace hc::test {

inline AdServiceConfig ManualConfig() {
  AdServiceConfig c;
  std::string error;
  ParseAdServiceConfig(R"({"main": {"banner": {"fill": "manual"}, "rectangle": {"fill": "manual"},
      "interstitial": {"fill": "manual"}, "rewarded": {"fill": "manual"}, "native": {"fill": "manual"}},
      "second": {"initializeAfter": -1, "interstitial": {"fill": "manual"}}})", c, error);
  return c;
}

class AdsFixture : public HeadlessEngine {
 protected:
  explicit AdsFixture(AdServiceConfig config = ManualConfig()) {
    // The fixture starts from fresh in-memory stored settings: RemoveAds absent.
    input = engine.AddSystem(std::make_unique<ScriptedInputSystem>());
    input->SetScreenSize(800, 600);
    ui = engine.AddSystem(std::make_unique<UiSystem>());
    device = engine.AddSystem(CreateDeviceServices(true, DeviceConfig{}));
    ads = engine.AddSystem(std::make_unique<AdsSystem>(std::move(config)));
  }

  SimulatedAdService& Service() { return ads->Service(); }
  AdsPluginScript* NewManager() {
    auto* m = engine.CreateObject("Ads")->AddComponent<AdsPluginScript>();
    Frames(1);  // its start step loads the first rewarded ad
    return m;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  // Reports an event the way a scenario does and lets it reach the handlers.
  void Report(const std::vector<std::string>& words) {
    ASSERT_EQ(Service().Report(words), "");
    Frames(1);
  }
  int Loads(AdKind k) { return Service().GetRecord().loads[static_cast<int>(k)]; }
  int Shows(AdKind k) { return Service().GetRecord().shows[static_cast<int>(k)]; }

  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
  DeviceServices* device = nullptr;
  AdsSystem* ads = nullptr;
};

}  // namespace hc::test
