#pragma once
// The splash scene's one behaviour: keeps the screen awake, has the ad
// manager start loading the first interstitial and rewarded ad, and after
// `time` seconds replaces the splash with the menu scene.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class SplashController : public Behaviour {
  HC_COMPONENT(SplashController)
 public:
  float time = 1;                      // seconds of scaled time from the start step to the scene change
  std::string sceneToLoadName = "Home";  // the scene that replaces the splash

  // Loads `sceneToLoadName`, replacing this scene; run by the scheduled call.
  void LoadSplash();

  void OnStart() override;
  static void Describe(TypeBuilder<SplashController>& b);
};

}  // namespace hc
