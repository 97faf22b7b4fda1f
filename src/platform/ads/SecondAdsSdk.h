#pragma once
// The second ad network's SDK: a static interface, as such SDKs are. It
// starts itself (its account settings are its own), caches and shows
// interstitials at named locations, asks the app whether to display an ad,
// and reports nineteen events. All events are raised on the simulated ad
// service's own thread; the should-display questions are answered through the
// callback they carry, from any thread, so the app can answer on its main thread.
#include <functional>
#include <string>

#include "platform/ads/AdEvent.h"

namespace hc::secondads {

struct AdLocation {
  std::string name;
  static AdLocation Default() { return {"Default"}; }
  friend bool operator==(const AdLocation&, const AdLocation&) = default;
};

enum class ImpressionError {
  Internal, InternetUnavailable, TooManyConnections, WrongOrientation, NetworkFailure, NoAdFound,
  SessionNotStarted, ImpressionAlreadyVisible, AssetDownloadFailure, Cancelled
};
enum class ClickError { UriInvalid, UriUnrecognized, AgeGateFailure, Internal };
enum class DataUseConsent { Unknown, NoBehavioral, YesBehavioral };

// The SDK's own names for its codes, as written in log lines ("NoAdFound").
const char* ToString(ImpressionError e);
const char* ToString(ClickError e);
bool ParseImpressionError(const std::string& text, ImpressionError& out);
bool ParseClickError(const std::string& text, ClickError& out);

// Answers a should-display question; only the first answer counts.
using DisplayAnswer = std::function<void(bool display)>;

struct SecondAdsEvents {
  AdEvent<bool> didInitialize;
  AdEvent<AdLocation, ImpressionError> didFailToLoadInterstitial;
  AdEvent<AdLocation> didDismissInterstitial;
  AdEvent<AdLocation> didCloseInterstitial;
  AdEvent<AdLocation> didClickInterstitial;
  AdEvent<AdLocation> didCacheInterstitial;
  AdEvent<AdLocation, DisplayAnswer> shouldDisplayInterstitial;
  AdEvent<AdLocation> didDisplayInterstitial;
  AdEvent<AdLocation, ClickError> didFailToRecordClick;
  AdEvent<AdLocation, ImpressionError> didFailToLoadRewardedVideo;
  AdEvent<AdLocation> didDismissRewardedVideo;
  AdEvent<AdLocation> didCloseRewardedVideo;
  AdEvent<AdLocation> didClickRewardedVideo;
  AdEvent<AdLocation> didCacheRewardedVideo;
  AdEvent<AdLocation, DisplayAnswer> shouldDisplayRewardedVideo;
  AdEvent<AdLocation, int> didCompleteRewardedVideo;
  AdEvent<AdLocation> didDisplayRewardedVideo;
  AdEvent<> didPauseClickForConfirmation;
  AdEvent<AdLocation> willDisplayVideo;
};

class SecondAds {
 public:
  // Process-lifetime events (subscriptions outlive any one service).
  static SecondAdsEvents& Events();
  // Calls without a running ad service do nothing and report not initialized.
  static bool IsInitialized();
  static void SetAutoCacheAds(bool autoCache);
  static void SetPIDataUseConsent(DataUseConsent consent);
  static void CacheInterstitial(const AdLocation& location);
  static void ShowInterstitial(const AdLocation& location);
  static bool HasInterstitial(const AdLocation& location);
};

}  // namespace hc::secondads
