#pragma once
// TEMPORARY SEAM. The ad manager and the device services that level play
// reaches but that have not reached the main line yet. Each function names the
// real call it stands for; when that part lands, its body becomes that call
// and this file goes. Until then the state lives here in memory so behaviours
// and tests see what the real part would show.
#include <string>
#include <vector>

namespace hc::ports {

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

// Forgets everything above (tests, and the start of each app run).
void Reset();

}  // namespace hc::ports
