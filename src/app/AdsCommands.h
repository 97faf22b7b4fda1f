#pragma once
// Scenario commands of the device services and the simulated ad service:
//   expect device vibrations N | url "URL" | toast "TEXT" | quit
//   device back
//   expect ad banners N | fullscreen none|interstitial|rewarded|second
//   ad main|second KIND EVENT [ARGS...]
//   ad fill always|never|manual       (every kind from now on)
namespace hc {
void RegisterDeviceAndAdCommands();
}
