/*
 * Queues the splash's scene change before asking for ads, so with no ad manager the scene still
 * moves on after the delay.
 */
#include "frontend/SplashController.h"

#include "ads/AdsPluginScript.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceServices.h"

namespace hc {

void SplashController::OnStart() {
  if (DeviceServices* device = DeviceServices::Current()) device->SetSleepTimeoutNever();
  // The string names the operation registered in Describe, so rename the two together.
  Invoke("LoadSplash", time);
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) {
    ads->RequestInterstitial();
    ads->CreateAndLoadRewardedAd();
  }
}

void SplashController::LoadSplash() { Engine::Current().LoadScene(sceneToLoadName); }

void SplashController::Describe(TypeBuilder<SplashController>& b) {
  b.Field("time", &SplashController::time)
      .Field("sceneToLoadName", &SplashController::sceneToLoadName)
      .Operation("LoadSplash", &SplashController::LoadSplash);
}

}  // namespace hc
