#pragma once
// The static ad identifier settings: the main network's application and
// ad-unit identifiers and the test device every main-network request names.
// They are read once, on first use, from assets/config/adsettings.json, so
// the account's identifiers are configuration, not code. A missing or bad
// file is one logged error; the identifiers are then empty and every load
// fails at the network.
#include <string>

namespace hc {

class MedaitionSetting {
 public:
  static const std::string& mainAppId();
  static const std::string& mainBannerAdId();         // also the medium rectangle's unit
  static const std::string& mainInterstitialAdId();
  static const std::string& mainRewardedAdId();
  static const std::string& mainNativeAdId();
  static const std::string& testAdDeviceId();         // 32 hexadecimal characters

  // Reads the values from a configuration text; false with `error` set.
  struct Values {
    std::string mainAppId, mainBannerAdId, mainInterstitialAdId, mainRewardedAdId, mainNativeAdId, testAdDeviceId;
  };
  static bool Parse(const std::string& text, Values& out, std::string& error);
};

}  // namespace hc
