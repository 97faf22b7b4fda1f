/*
 * Creates, loads and shows the ads of two networks and reacts to their events. OnCreate settles
 * which manager survives, OnEnable subscribes to the second network, and OnStart initializes the
 * main one and loads the first rewarded ad. A main-network request builds a new ad object,
 * attaches handlers wrapped by OnMain, and only then loads. Some handlers lead back to a request,
 * so a closed interstitial or rewarded ad is followed by the next load. Banner and interstitial
 * requests first check AdsRemoved; rewarded ads do not.
 */
#include "ads/AdsPluginScript.h"

#include <charconv>
#include <tuple>

#include "ads/MedaitionSetting.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"
#include "platform/storage/StoredSettings.h"
#include "progress/PrefsKeys.h"

namespace hc {

using mainads::AdPosition;
using mainads::AdSize;
using mainads::AdRequest;
using mainads::AdFailedToLoadEventArgs;
using mainads::AdErrorEventArgs;
using mainads::Reward;
using mainads::MobileAds;
using mainads::BannerView;
using mainads::InterstitialAd;
using mainads::RewardedAd;
using secondads::AdLocation;
using secondads::SecondAds;

// Claimed in OnCreate and given up in OnRemove or the destructor, in each case only by the manager
// that holds it.
AdsPluginScript* AdsPluginScript::instance = nullptr;
std::string AdsPluginScript::removeAdsPrefs{PrefsKeys::RemoveAds.name};

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A number in general form: whole amounts without decimals ("10"), others
// in their shortest exact form ("2.5").
std::string GeneralNumber(double d) {
  char buf[64];
  // The shorter of fixed and exponent form is chosen: 10 gives "10", but 100000 gives "1e+05", one
  // character less. No double needs more than 24 characters, so the buffer is large enough.
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

}  // namespace

AdsPluginScript::AdsPluginScript() = default;

// The ad objects go before the manager does; their events stop with them.
AdsPluginScript::~AdsPluginScript() {
  // Does nothing when OnDisable or OnRemove has already emptied the list.
  DeactivateDelegates();
  // A duplicate that is destroyed must not clear the pointer to the surviving manager.
  if (instance == this) instance = nullptr;
}

// Builds the callback that the SDK gets. The handle is taken now, at subscription; when the event
// fires, the callback only posts. The queued task later looks the manager up again and calls the
// handler only if it still exists and is not being removed.
template <class... A>
std::function<void(A...)> AdsPluginScript::OnMain(void (AdsPluginScript::*handler)(A...)) {
  Handle self = GetHandle();
  return [self, handler](A... args) {
    // The arguments are copied by value into the tuple, because a reference such as `const
    // AdErrorEventArgs&` may no longer be valid when the main thread gets to the task.
    MainThreadQueue::Global().Post([self, handler, copy = std::make_tuple(std::decay_t<A>(args)...)] {
      auto* m = Ref<AdsPluginScript>::FromHandle(self).Get();
      if (m && !m->IsRemoving())
        std::apply([&](const auto&... a) { (m->*handler)(a...); }, copy);
    });
  };
}

// The OnMain route for handlers that return a bool. The result goes back through `answer` once the
// queue has run the handler, not as the callback's own return value, so the callback returns
// without waiting for the main thread.
std::function<void(AdLocation, secondads::DisplayAnswer)> AdsPluginScript::Question(
    bool (AdsPluginScript::*handler)(const AdLocation&)) {
  Handle self = GetHandle();
  return [self, handler](AdLocation location, secondads::DisplayAnswer answer) {
    MainThreadQueue::Global().Post([self, handler, location, answer] {
      auto* m = Ref<AdsPluginScript>::FromHandle(self).Get();
      if (m && !m->IsRemoving()) answer((m->*handler)(location));
    });
  };
}

// Only the exact value 1 switches ads off; absent reads as the key's default, 0.
bool AdsPluginScript::AdsRemoved() const {
  // Read from the settings on every call and not cached, so a change during play applies from the
  // next request or show.
  return StoredSettings::GetInt(removeAdsPrefs, PrefsKeys::RemoveAds.defaultValue) == 1;
}

void AdsPluginScript::AddLog(const std::string& text) { Log::Info(text); }

// --- lifecycle ---------------------------------------------------------------

void AdsPluginScript::OnCreate() {
  // A scene that holds its own manager creates a second one when it loads. The first keeps the
  // role and the newcomer asks for its whole owner object to be removed. duplicate_ makes OnEnable
  // and OnStart do nothing for the newcomer, which would otherwise subscribe and load ads a second
  // time.
  if (instance && instance != this) {
    duplicate_ = true;
    Engine::Current().Remove(&Owner());
    return;
  }
  instance = this;
  Engine::Current().KeepAcrossScenes(&Owner());
}

void AdsPluginScript::OnEnable() {
  if (!duplicate_) SetupDelegates();
}

void AdsPluginScript::OnStart() {
  if (!duplicate_) InitializeMobileAds();
}

// Stops the second network's events only. The main network's handlers are attached to the ad
// objects and stay in place while the manager is disabled.
void AdsPluginScript::OnDisable() { DeactivateDelegates(); }

void AdsPluginScript::OnRemove() {
  DeactivateDelegates();
  // Instance() returns nullptr from here on, without waiting for the destructor.
  if (instance == this) instance = nullptr;
}

void AdsPluginScript::SetupDelegates() {
  // A non-empty list means the subscriptions are in place; adding them again would run each
  // handler twice per event.
  if (!unsubscribe_.empty()) return;
  auto& ev = SecondAds::Events();
  // Subscribes and records how to undo it in one step, so no subscription can be left out of
  // DeactivateDelegates. The stored lambda refers to the SDK's event object itself, not to the
  // parameter, and so can be used after `sub` has returned.
  auto sub = [this](auto& event, auto callback) {
    auto id = event.Add(std::move(callback));
    unsubscribe_.push_back([&event, id] { event.Remove(id); });
  };
  sub(ev.didInitialize, OnMain(&AdsPluginScript::didInitialize));
  sub(ev.didFailToLoadInterstitial, OnMain(&AdsPluginScript::didFailToLoadInterstitial));
  sub(ev.didDismissInterstitial, OnMain(&AdsPluginScript::didDismissInterstitial));
  sub(ev.didCloseInterstitial, OnMain(&AdsPluginScript::didCloseInterstitial));
  sub(ev.didClickInterstitial, OnMain(&AdsPluginScript::didClickInterstitial));
  sub(ev.didCacheInterstitial, OnMain(&AdsPluginScript::didCacheInterstitial));
  // The two shouldDisplay events expect a reply, so they go through Question and not OnMain.
  sub(ev.shouldDisplayInterstitial, Question(&AdsPluginScript::shouldDisplayInterstitial));
  sub(ev.didDisplayInterstitial, OnMain(&AdsPluginScript::didDisplayInterstitial));
  sub(ev.didFailToRecordClick, OnMain(&AdsPluginScript::didFailToRecordClick));
  sub(ev.didFailToLoadRewardedVideo, OnMain(&AdsPluginScript::didFailToLoadRewardedVideo));
  sub(ev.didDismissRewardedVideo, OnMain(&AdsPluginScript::didDismissRewardedVideo));
  sub(ev.didCloseRewardedVideo, OnMain(&AdsPluginScript::didCloseRewardedVideo));
  sub(ev.didClickRewardedVideo, OnMain(&AdsPluginScript::didClickRewardedVideo));
  sub(ev.didCacheRewardedVideo, OnMain(&AdsPluginScript::didCacheRewardedVideo));
  sub(ev.shouldDisplayRewardedVideo, Question(&AdsPluginScript::shouldDisplayRewardedVideo));
  sub(ev.didCompleteRewardedVideo, OnMain(&AdsPluginScript::didCompleteRewardedVideo));
  sub(ev.didDisplayRewardedVideo, OnMain(&AdsPluginScript::didDisplayRewardedVideo));
  sub(ev.didPauseClickForConfirmation, OnMain(&AdsPluginScript::didPauseClickForConfirmation));
  sub(ev.willDisplayVideo, OnMain(&AdsPluginScript::willDisplayVideo));
}

// Clearing the list makes a second call harmless and lets SetupDelegates subscribe again on the
// next enable. An event posted before this still reaches its handler, since the queued task checks
// the manager and not the subscription.
void AdsPluginScript::DeactivateDelegates() {
  for (auto& u : unsubscribe_) u();
  unsubscribe_.clear();
}

// --- operations --------------------------------------------------------------

AdRequest AdsPluginScript::CreateAdRequest() {
  // Each load gets a newly built request that names the configured test device.
  return AdRequest::Builder().AddTestDevice(MedaitionSetting::testAdDeviceId()).Build();
}

// The network is initialized before the first load. The rewarded ad is fetched now because
// ShowRewardedAd can only show one that has already loaded.
void AdsPluginScript::InitializeMobileAds() {
  MobileAds::SetPauseOnBackground(true);
  MobileAds::Initialize(MedaitionSetting::mainAppId());
  CreateAndLoadRewardedAd();
}

void AdsPluginScript::RequestBanner(AdPosition position) {
  if (AdsRemoved()) return;
  if (bannerView) bannerView->Destroy();
  bannerView.reset();  // the old view is gone before the new one exists
  bannerView = std::make_unique<BannerView>(MedaitionSetting::mainBannerAdId(), AdSize::Banner, position);
  // Handlers are attached before LoadAd, so that no result of the load can arrive without a
  // listener.
  bannerView->OnAdLoaded().Add(OnMain(&AdsPluginScript::HandleAdLoaded));
  bannerView->OnAdFailedToLoad().Add(OnMain(&AdsPluginScript::HandleAdFailedToLoad));
  bannerView->OnAdOpening().Add(OnMain(&AdsPluginScript::HandleAdOpened));
  bannerView->OnAdClosed().Add(OnMain(&AdsPluginScript::HandleAdClosed));
  bannerView->OnAdLeavingApplication().Add(OnMain(&AdsPluginScript::HandleAdLeftApplication));
  Log::Info("**************Baner Loaded*************");
  bannerView->LoadAd(CreateAdRequest());
}

// Works as RequestBanner does and uses the same ad id, but with its own view, size and handlers,
// so both can exist side by side.
void AdsPluginScript::RequestRectangle(AdPosition pos) {
  if (AdsRemoved()) return;
  if (rectangleAdBannerView) rectangleAdBannerView->Destroy();
  rectangleAdBannerView.reset();
  rectangleAdBannerView = std::make_unique<BannerView>(MedaitionSetting::mainBannerAdId(), AdSize::MediumRectangle, pos);
  auto& r = *rectangleAdBannerView;
  r.OnAdLoaded().Add(OnMain(&AdsPluginScript::HandleRectangleAdLoaded));
  r.OnAdFailedToLoad().Add(OnMain(&AdsPluginScript::HandleRectangleAdFailedToLoad));
  r.OnAdOpening().Add(OnMain(&AdsPluginScript::HandleRectangleAdOpened));
  r.OnAdClosed().Add(OnMain(&AdsPluginScript::HandleRectangleAdClosed));
  r.OnAdLeavingApplication().Add(OnMain(&AdsPluginScript::HandleRectangleAdLeftApplication));
  r.LoadAd(CreateAdRequest());
}

void AdsPluginScript::ShowBanner() {
  if (AdsRemoved()) return;
  // Without an earlier RequestBanner there is no view and nothing happens; showing never starts a
  // load.
  if (bannerView) bannerView->Show();
}

// Has no AdsRemoved check, so a banner already on screen can still be hidden after ads are
// switched off.
void AdsPluginScript::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdsPluginScript::ShowRectangleAd() {
  if (AdsRemoved()) return;
  if (rectangleAdBannerView) rectangleAdBannerView->Show();
}

// Unlike HideBanner, this destroys the view. ShowRectangleAd then has no effect until
// RequestRectangle makes a new one.
void AdsPluginScript::HideRectangleAd() {
  if (rectangleAdBannerView) rectangleAdBannerView->Destroy();
  rectangleAdBannerView.reset();
}

// Also called by HandleInterstitialClosed, where it discards the ad just closed and loads its
// successor. An ad that is loaded but not yet shown is discarded too.
void AdsPluginScript::RequestInterstitial() {
  if (AdsRemoved()) return;
  if (interstitial) interstitial->Destroy();
  interstitial.reset();
  interstitial = std::make_unique<InterstitialAd>(MedaitionSetting::mainInterstitialAdId());
  auto& i = *interstitial;
  i.OnAdLoaded().Add(OnMain(&AdsPluginScript::HandleInterstitialLoaded));
  i.OnAdFailedToLoad().Add(OnMain(&AdsPluginScript::HandleInterstitialFailedToLoad));
  i.OnAdOpening().Add(OnMain(&AdsPluginScript::HandleInterstitialOpened));
  i.OnAdClosed().Add(OnMain(&AdsPluginScript::HandleInterstitialClosed));
  i.OnAdLeavingApplication().Add(OnMain(&AdsPluginScript::HandleInterstitialLeftApplication));
  i.LoadAd(CreateAdRequest());
}

bool AdsPluginScript::isinterstitailaAvailable() { return interstitial && interstitial->IsLoaded(); }

void AdsPluginScript::DestroyInterstitial() {
  if (interstitial) interstitial->Destroy();
  interstitial.reset();
}

void AdsPluginScript::ShowInterstitial() {
  if (AdsRemoved()) return;
  // An ad that is not ready is only logged. No load is started here, unlike in ShowRewardedAd.
  if (isinterstitailaAvailable()) interstitial->Show();
  else Log::Info("Interstitial is not ready yet");
}

void AdsPluginScript::CreateAndLoadRewardedAd() {
  // Say ad A was shown: it moves to shownRewardedAd_ and B is loaded. Once B has been shown, the
  // next call moves B there, which destroys A. If B was never shown, it is destroyed by the
  // assignment below and A stays kept.
  if (rewardedAd && rewardedShown_) shownRewardedAd_ = std::move(rewardedAd);
  // The flag describes the object in rewardedAd, so it starts again at false for the new one.
  rewardedShown_ = false;
  rewardedAd = std::make_unique<RewardedAd>(MedaitionSetting::mainRewardedAdId());
  auto& r = *rewardedAd;
  r.OnAdLoaded().Add(OnMain(&AdsPluginScript::HandleRewardedAdLoaded));
  r.OnAdFailedToLoad().Add(OnMain(&AdsPluginScript::HandleRewardedAdFailedToLoad));
  r.OnAdOpening().Add(OnMain(&AdsPluginScript::HandleRewardedAdOpening));
  r.OnAdFailedToShow().Add(OnMain(&AdsPluginScript::HandleRewardedAdFailedToShow));
  r.OnUserEarnedReward().Add(OnMain(&AdsPluginScript::HandleUserEarnedReward));
  r.OnAdClosed().Add(OnMain(&AdsPluginScript::HandleRewardedAdClosed));
  r.LoadAd(CreateAdRequest());
}

void AdsPluginScript::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    // Tells the next CreateAndLoadRewardedAd to keep this object and not destroy it, so a late
    // reward still finds its handlers.
    rewardedShown_ = true;
    return;
  }
  // The toast is optional, as there may be no device service. The new load below gives a later
  // press a chance to succeed.
  if (auto* device = DeviceServices::Current()) device->ShowToast("Sorry! no Video is available Right Now Try again Later");
  CreateAndLoadRewardedAd();
  Log::Info("Rewarded ad is not ready yet");
}

void AdsPluginScript::RequestZestpoint() {
  if (AdsRemoved()) return;
  // Only an initialized network is asked to cache an interstitial. Before that, the call just sets
  // the automatic caching and consent options and logs the state.
  if (SecondAds::IsInitialized()) {
    SecondAds::CacheInterstitial(AdLocation::Default());
    return;
  }
  SecondAds::SetAutoCacheAds(true);
  SecondAds::SetPIDataUseConsent(secondads::DataUseConsent::YesBehavioral);
  AddLog(std::string("Is Initialized: ") + TrueFalse(SecondAds::IsInitialized()));
}

// Uses the same location that RequestZestpoint caches for; the two must stay in step.
void AdsPluginScript::ShowZestPoint() { SecondAds::ShowInterstitial(AdLocation::Default()); }

// --- main-network handlers ---------------------------------------------------

void AdsPluginScript::HandleAdLoaded() { Log::Info("HandleAdLoaded event received"); }
void AdsPluginScript::HandleAdFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void AdsPluginScript::HandleAdOpened() { Log::Info("HandleAdOpened event received"); }
void AdsPluginScript::HandleAdClosed() { Log::Info("HandleAdClosed event received"); }
void AdsPluginScript::HandleAdLeftApplication() { Log::Info("HandleAdLeftApplication event received"); }

// The rectangle's handlers log the same words as the banner's, so the log alone does not tell
// which view an event came from.
void AdsPluginScript::HandleRectangleAdLoaded() {
  Log::Info("HandleAdLoaded event received");
  isRectangleLoaded = true;
}
void AdsPluginScript::HandleRectangleAdFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void AdsPluginScript::HandleRectangleAdOpened() { Log::Info("HandleAdOpened event received"); }
void AdsPluginScript::HandleRectangleAdClosed() { Log::Info("HandleAdClosed event received"); }
void AdsPluginScript::HandleRectangleAdLeftApplication() { Log::Info("HandleAdLeftApplication event received"); }

void AdsPluginScript::HandleInterstitialLoaded() { Log::Info("HandleInterstitialLoaded event received"); }
void AdsPluginScript::HandleInterstitialFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleInterstitialFailedToLoad event received with message: " + args.Message);
}
void AdsPluginScript::HandleInterstitialOpened() { Log::Info("HandleInterstitialOpened event received"); }
void AdsPluginScript::HandleInterstitialClosed() {
  // Has the next interstitial loading before it is asked for. If ads have been switched off
  // meanwhile, RequestInterstitial returns at once and the closed ad object stays.
  RequestInterstitial();
  Log::Info("HandleInterstitialClosed event received");
}
void AdsPluginScript::HandleInterstitialLeftApplication() {
  Log::Info("HandleInterstitialLeftApplication event received");
}

void AdsPluginScript::HandleRewardedAdLoaded() { Log::Info("HandleRewardedAdLoaded event received"); }
// Starts no new load; ShowRewardedAd does so when the player next asks for a video.
void AdsPluginScript::HandleRewardedAdFailedToLoad(const AdErrorEventArgs& args) {
  Log::Info("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
}
void AdsPluginScript::HandleRewardedAdOpening() { Log::Info("HandleRewardedAdOpening event received"); }
void AdsPluginScript::HandleRewardedAdFailedToShow(const AdErrorEventArgs& args) {
  // Replaces the ad that reported the failure. `args` is the queue's own copy, so its message can
  // still be logged afterwards.
  CreateAndLoadRewardedAd();
  Log::Info("HandleRewardedAdFailedToShow event received with message: " + args.Message);
}
void AdsPluginScript::HandleUserEarnedReward(const Reward& args) {
  // The amount and type go to the log only; listeners are told that a reward was earned, not how
  // much.
  Log::Info("HandleRewardedAdRewarded event received for " + GeneralNumber(args.Amount) + " " + args.Type);
  onRewardedAdComplete.Raise();
}
void AdsPluginScript::HandleRewardedAdClosed() {
  // Moves the closed ad aside and does not destroy it, so a reward reported after the close still
  // reaches HandleUserEarnedReward.
  CreateAndLoadRewardedAd();
  Log::Info("HandleRewardedAdClosed event received");
}

// --- second-network handlers -------------------------------------------------

void AdsPluginScript::didInitialize(bool status) { AddLog(std::string("didInitialize: ") + TrueFalse(status)); }
void AdsPluginScript::didFailToLoadInterstitial(const AdLocation& location, secondads::ImpressionError error) {
  // Asks for another interstitial straight away, as didCloseInterstitial does. RequestZestpoint
  // does nothing once ads are switched off.
  RequestZestpoint();
  AddLog(std::string("didFailToLoadInterstitial: ") + secondads::ToString(error) + " at location " + location.name);
}
void AdsPluginScript::didDismissInterstitial(const AdLocation& l) { AddLog("didDismissInterstitial: " + l.name); }
void AdsPluginScript::didCloseInterstitial(const AdLocation& l) {
  RequestZestpoint();
  AddLog("didCloseInterstitial: " + l.name);
}
void AdsPluginScript::didClickInterstitial(const AdLocation& l) { AddLog("didClickInterstitial: " + l.name); }
void AdsPluginScript::didCacheInterstitial(const AdLocation& l) { AddLog("didCacheInterstitial: " + l.name); }
// The returned flag is the reply that Question passes to the network. It is a registered field, so
// the answer can differ from one time to the next.
bool AdsPluginScript::shouldDisplayInterstitial(const AdLocation& l) {
  AddLog("shouldDisplayInterstitial @" + l.name + " : " + TrueFalse(showInterstitial));
  return showInterstitial;
}
void AdsPluginScript::didDisplayInterstitial(const AdLocation& l) { AddLog("didDisplayInterstitial: " + l.name); }
void AdsPluginScript::didFailToRecordClick(const AdLocation& l, secondads::ClickError error) {
  AddLog(std::string("didFailToRecordClick: ") + secondads::ToString(error) + " at location: " + l.name);
}
void AdsPluginScript::didFailToLoadRewardedVideo(const AdLocation& l, secondads::ImpressionError error) {
  AddLog(std::string("didFailToLoadRewardedVideo: ") + secondads::ToString(error) + " at location " + l.name);
}
void AdsPluginScript::didDismissRewardedVideo(const AdLocation& l) { AddLog("didDismissRewardedVideo: " + l.name); }
void AdsPluginScript::didCloseRewardedVideo(const AdLocation& l) { AddLog("didCloseRewardedVideo: " + l.name); }
void AdsPluginScript::didClickRewardedVideo(const AdLocation& l) { AddLog("didClickRewardedVideo: " + l.name); }
void AdsPluginScript::didCacheRewardedVideo(const AdLocation& l) { AddLog("didCacheRewardedVideo: " + l.name); }
bool AdsPluginScript::shouldDisplayRewardedVideo(const AdLocation& l) {
  AddLog("shouldDisplayRewardedVideo @" + l.name + " : " + TrueFalse(showRewardedVideo));
  return showRewardedVideo;
}
// Only logs: onRewardedAdComplete is not raised for the second network's videos.
void AdsPluginScript::didCompleteRewardedVideo(const AdLocation& l, int reward) {
  AddLog("didCompleteRewardedVideo: reward " + std::to_string(reward) + " at location " + l.name);
}
void AdsPluginScript::didDisplayRewardedVideo(const AdLocation& l) { AddLog("didDisplayRewardedVideo: " + l.name); }
void AdsPluginScript::didPauseClickForConfirmation() {}
void AdsPluginScript::willDisplayVideo(const AdLocation& l) { AddLog("willDisplayVideo: " + l.name); }

// --- registry ----------------------------------------------------------------

void AdsPluginScript::Describe(TypeBuilder<AdsPluginScript>& b) {
  // The strings are the names by which members are looked up, so renaming a C++ member must leave
  // them as they are. RequestBanner and RequestRectangle are bound to the forms that take an int,
  // not the enum.
  b.Field("isBannerLoaded", &AdsPluginScript::isBannerLoaded)
      .Field("isRectangleLoaded", &AdsPluginScript::isRectangleLoaded)
      .Static("removeAdsPrefs", &AdsPluginScript::removeAdsPrefs)
      .Field("showInterstitial", &AdsPluginScript::showInterstitial)
      .Field("showRewardedVideo", &AdsPluginScript::showRewardedVideo)
      .Operation("InitializeMobileAds", &AdsPluginScript::InitializeMobileAds)
      .Operation("RequestBanner", &AdsPluginScript::RequestBannerAt)
      .Operation("RequestRectangle", &AdsPluginScript::RequestRectangleAt)
      .Operation("ShowBanner", &AdsPluginScript::ShowBanner)
      .Operation("HideBanner", &AdsPluginScript::HideBanner)
      .Operation("RequestInterstitial", &AdsPluginScript::RequestInterstitial)
      .Operation("CreateAndLoadRewardedAd", &AdsPluginScript::CreateAndLoadRewardedAd)
      .Operation("ShowRectangleAd", &AdsPluginScript::ShowRectangleAd)
      .Operation("HideRectangleAd", &AdsPluginScript::HideRectangleAd)
      .Operation("DestroyInterstitial", &AdsPluginScript::DestroyInterstitial)
      .Operation("ShowInterstitial", &AdsPluginScript::ShowInterstitial)
      .Operation("ShowRewardedAd", &AdsPluginScript::ShowRewardedAd)
      .Operation("RequestZestpoint", &AdsPluginScript::RequestZestpoint)
      .Operation("ShowZestPoint", &AdsPluginScript::ShowZestPoint);
}

}  // namespace hc
