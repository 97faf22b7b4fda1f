/*
 * Requests become counter bumps or list entries in one function-local State, which the query
 * functions read back and Reset replaces whole.
 */
#include "level/LevelPorts.h"

namespace hc::ports {
namespace {

struct State {
  int interstitials = 0;
  int bannerHides = 0;
  int vibrations = 0;
  std::vector<std::string> urls;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void HideBanner() { ++S().bannerHides; }
void ShowInterstitial() { ++S().interstitials; }
int InterstitialRequests() { return S().interstitials; }
int BannerHides() { return S().bannerHides; }

void Vibrate() { ++S().vibrations; }
int VibrationCount() { return S().vibrations; }
void OpenUrl(std::string url) { S().urls.push_back(std::move(url)); }
// The reference tracks the live list: later OpenUrl calls and Reset show through it.
const std::vector<std::string>& OpenedUrls() { return S().urls; }
std::string PackageId() { return "io.housecat.game"; }

void Reset() { S() = State{}; }

}  // namespace hc::ports
