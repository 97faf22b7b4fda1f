#pragma once
// The game's ad manager: one behaviour on an object that survives scene
// loads, reached through Instance(). It drives the main network (banner,
// medium rectangle, interstitial, rewarded ad) and the second network
// (interstitial at the "Default" location), applies the RemoveAds switch, and
// turns an earned reward into onRewardedAdComplete.
//
// Both SDKs report on the ad service's own thread. Every subscription made
// here hands the event to the main thread first (MainThreadQueue, drained in
// the frame's input phase), because reward listeners change stored settings
// and on-screen labels; a handler never runs on the SDK's thread. A handed-
// over event holds the manager's handle, not a pointer, so one that arrives
// after the manager was removed is dropped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardEvent.h"
#include "platform/ads/MainAdsSdk.h"
#include "platform/ads/SecondAdsSdk.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class AdsPluginScript : public Behaviour {
  HC_COMPONENT(AdsPluginScript)
 public:
  using AdPosition = mainads::AdPosition;

  // The single manager, or nullptr before one was created (or after it was removed).
  static AdsPluginScript* Instance() { return instance; }

  RewardEvent onRewardedAdComplete;  // raised on the main thread for each earned main-network reward
  std::unique_ptr<mainads::BannerView> bannerView;              // owned; none until requested
  std::unique_ptr<mainads::InterstitialAd> interstitial;        // owned
  std::unique_ptr<mainads::RewardedAd> rewardedAd;              // owned
  std::unique_ptr<mainads::BannerView> rectangleAdBannerView;   // owned
  bool isBannerLoaded = false;
  bool isRectangleLoaded = false;
  static std::string removeAdsPrefs;  // the stored-settings key, "RemoveAds"
  bool showInterstitial = true;
  bool showRewardedVideo = true;

  AdsPluginScript();
  ~AdsPluginScript() override;

  void InitializeMobileAds();
  void RequestBanner(AdPosition position);
  void RequestRectangle(AdPosition pos);
  void ShowBanner();
  void HideBanner();
  void RequestInterstitial();
  void CreateAndLoadRewardedAd();
  void ShowRectangleAd();
  void HideRectangleAd();
  bool isinterstitailaAvailable();
  void DestroyInterstitial();
  void ShowInterstitial();
  void ShowRewardedAd();
  void RequestZestpoint();
  void ShowZestPoint();

  // --- main-network handlers (run on the main thread) ---
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const mainads::AdFailedToLoadEventArgs& args);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleRectangleAdLoaded();
  void HandleRectangleAdFailedToLoad(const mainads::AdFailedToLoadEventArgs& args);
  void HandleRectangleAdOpened();
  void HandleRectangleAdClosed();
  void HandleRectangleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const mainads::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const mainads::AdErrorEventArgs& args);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const mainads::AdErrorEventArgs& args);
  void HandleUserEarnedReward(const mainads::Reward& args);
  void HandleRewardedAdClosed();

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
  void OnRemove() override;

  static void Describe(TypeBuilder<AdsPluginScript>& b);

  // Bindable forms that take a position by number (scene data, scenarios).
  void RequestBannerAt(int position) { RequestBanner(static_cast<AdPosition>(position)); }
  void RequestRectangleAt(int position) { RequestRectangle(static_cast<AdPosition>(position)); }

 private:
  static AdsPluginScript* instance;

  mainads::AdRequest CreateAdRequest();
  void SetupDelegates();
  void DeactivateDelegates();
  void AddLog(const std::string& text);
  bool AdsRemoved() const;

  // --- second-network handlers ---
  void didInitialize(bool status);
  void didFailToLoadInterstitial(const secondads::AdLocation& location, secondads::ImpressionError error);
  void didDismissInterstitial(const secondads::AdLocation& location);
  void didCloseInterstitial(const secondads::AdLocation& location);
  void didClickInterstitial(const secondads::AdLocation& location);
  void didCacheInterstitial(const secondads::AdLocation& location);
  bool shouldDisplayInterstitial(const secondads::AdLocation& location);
  void didDisplayInterstitial(const secondads::AdLocation& location);
  void didFailToRecordClick(const secondads::AdLocation& location, secondads::ClickError error);
  void didFailToLoadRewardedVideo(const secondads::AdLocation& location, secondads::ImpressionError error);
  void didDismissRewardedVideo(const secondads::AdLocation& location);
  void didCloseRewardedVideo(const secondads::AdLocation& location);
  void didClickRewardedVideo(const secondads::AdLocation& location);
  void didCacheRewardedVideo(const secondads::AdLocation& location);
  bool shouldDisplayRewardedVideo(const secondads::AdLocation& location);
  void didCompleteRewardedVideo(const secondads::AdLocation& location, int reward);
  void didDisplayRewardedVideo(const secondads::AdLocation& location);
  void didPauseClickForConfirmation();
  void willDisplayVideo(const secondads::AdLocation& location);

  // Wraps a handler so the SDK's call only posts it to the main thread.
  template <class... A>
  std::function<void(A...)> OnMain(void (AdsPluginScript::*handler)(A...));
  std::function<void(secondads::AdLocation, secondads::DisplayAnswer)> Question(
      bool (AdsPluginScript::*handler)(const secondads::AdLocation&));

  // The last rewarded ad that was shown, kept after a newer one replaced it:
  // a network may report the reward after the close, and the reward must not
  // be lost with the old object's handlers. Replaced in turn by the next
  // shown one, so at most one is kept.
  std::unique_ptr<mainads::RewardedAd> shownRewardedAd_;
  bool rewardedShown_ = false;  // rewardedAd has been shown

  bool duplicate_ = false;
  std::vector<std::function<void()>> unsubscribe_;  // the second network's, in subscription order
};

}  // namespace hc
