/*
 * Turns the game's ad handles into calls on a shared state object. Banner, interstitial, rewarded
 * and loader constructors obtain one through NewState, the event accessors hand out references
 * into it, and load or show calls pass it to the simulated service. That service is looked up
 * afresh on each call, so without one those calls do nothing and the loaded queries answer false.
 * SDK-wide settings live in a separate mutex-guarded record that needs no service.
 */
#include "platform/ads/MainAdsSdk.h"

#include <mutex>

#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace hc::mainads {

// Banner.height is also the threshold in the BannerView constructor: a height above 50 makes the
// state a Rectangle, so MediumRectangle with 250 becomes one and Banner itself does not.
const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};

namespace {

struct SdkState {
  // Guards the three fields below. It is not recursive, so code that holds it must not call
  // another MobileAds accessor.
  std::mutex m;
  bool initialized = false;
  bool pauseOnBackground = false;
  std::string appId;
};
// A function-local static is built on first use, so a call made during another file's static
// initialization still finds it ready.
SdkState& Sdk() {
  static SdkState s;
  return s;
}

// Without a running service an ad object still works as an object; it just
// never loads (tests of code that has no service installed).
std::shared_ptr<AdState> NewState(AdKind kind, std::string unit, AdSize size = {}, AdPosition pos = AdPosition::Top) {
  if (auto* s = SimulatedAdService::Current()) return s->Create(kind, std::move(unit), size, pos);
  auto a = std::make_shared<AdState>();
  a->kind = kind;
  a->unit = std::move(unit);
  a->size = size;
  a->position = pos;
  return a;
}

template <class F>
void WithService(F&& f) {
  // f has finished when this returns, so the callers' lambdas may capture their arguments by
  // reference.
  if (auto* s = SimulatedAdService::Current()) f(*s);
}

}  // namespace

void MobileAds::Initialize(const std::string& appId) {
  auto& s = Sdk();
  // Flag and identifier change under one lock. A repeated call leaves the flag set and replaces
  // the identifier.
  std::lock_guard lock(s.m);
  s.initialized = true;
  s.appId = appId;
}
bool MobileAds::IsInitialized() {
  std::lock_guard lock(Sdk().m);
  return Sdk().initialized;
}
const std::string& MobileAds::AppId() {
  std::lock_guard lock(Sdk().m);
  return Sdk().appId;
}
void MobileAds::SetPauseOnBackground(bool pause) {
  std::lock_guard lock(Sdk().m);
  Sdk().pauseOnBackground = pause;
}
// AdsSystem::OnInput asks this each frame, so a change takes effect at the next input phase, even
// with a full-screen ad already up.
bool MobileAds::PauseOnBackground() {
  std::lock_guard lock(Sdk().m);
  return Sdk().pauseOnBackground;
}

// --- banner ------------------------------------------------------------------

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : s_(NewState(size.height > AdSize::Banner.height ? AdKind::Rectangle : AdKind::Banner, std::move(adUnitId), size,
                  position)) {}
BannerView::~BannerView() { Destroy(); }
// Handlers attach to the shared state itself, so they can be added before a load and with no
// service running.
AdEvent<>& BannerView::OnAdLoaded() { return s_->onLoaded; }
AdEvent<const AdFailedToLoadEventArgs&>& BannerView::OnAdFailedToLoad() { return s_->onFailedToLoad; }
AdEvent<>& BannerView::OnAdOpening() { return s_->onOpening; }
AdEvent<>& BannerView::OnAdClosed() { return s_->onClosed; }
AdEvent<>& BannerView::OnAdLeavingApplication() { return s_->onLeaving; }
void BannerView::LoadAd(const AdRequest& r) { WithService([&](auto& s) { s.Load(s_, r); }); }
void BannerView::Show() { WithService([&](auto& s) { s.SetHidden(s_, false); }); }
void BannerView::Hide() { WithService([&](auto& s) { s.SetHidden(s_, true); }); }
// s_ is kept, so the event accessors and Id still have a state to read afterwards. The destructor
// passes the same state again when the caller has already destroyed the view.
void BannerView::Destroy() {
  if (auto* s = SimulatedAdService::Current()) s->Destroy(s_);
}
uint64_t BannerView::Id() const { return s_->id; }

// --- interstitial ------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string adUnitId) : s_(NewState(AdKind::Interstitial, std::move(adUnitId))) {}
InterstitialAd::~InterstitialAd() { Destroy(); }
AdEvent<>& InterstitialAd::OnAdLoaded() { return s_->onLoaded; }
AdEvent<const AdFailedToLoadEventArgs&>& InterstitialAd::OnAdFailedToLoad() { return s_->onFailedToLoad; }
AdEvent<>& InterstitialAd::OnAdOpening() { return s_->onOpening; }
AdEvent<>& InterstitialAd::OnAdClosed() { return s_->onClosed; }
AdEvent<>& InterstitialAd::OnAdLeavingApplication() { return s_->onLeaving; }
void InterstitialAd::LoadAd(const AdRequest& r) { WithService([&](auto& s) { s.Load(s_, r); }); }
bool InterstitialAd::IsLoaded() const {
  auto* s = SimulatedAdService::Current();
  // Without a service the answer is false; the null test has to come first.
  return s && s->IsLoaded(s_);
}
void InterstitialAd::Show() { WithService([&](auto& s) { s.Show(s_); }); }
void InterstitialAd::Destroy() {
  if (auto* s = SimulatedAdService::Current()) s->Destroy(s_);
}
uint64_t InterstitialAd::Id() const { return s_->id; }

// --- rewarded ----------------------------------------------------------------

RewardedAd::RewardedAd(std::string adUnitId) : s_(NewState(AdKind::Rewarded, std::move(adUnitId))) {}
// A dropped rewarded ad stops reporting, like a destroyed one.
RewardedAd::~RewardedAd() {
  if (auto* s = SimulatedAdService::Current()) s->Destroy(s_);
}
AdEvent<>& RewardedAd::OnAdLoaded() { return s_->onLoaded; }
// Rewarded ads report a failed load with AdErrorEventArgs, so they need their own event in the
// state instead of the onFailedToLoad the other formats use.
AdEvent<const AdErrorEventArgs&>& RewardedAd::OnAdFailedToLoad() { return s_->onRewardedFailedToLoad; }
AdEvent<>& RewardedAd::OnAdOpening() { return s_->onOpening; }
AdEvent<const AdErrorEventArgs&>& RewardedAd::OnAdFailedToShow() { return s_->onFailedToShow; }
AdEvent<const Reward&>& RewardedAd::OnUserEarnedReward() { return s_->onEarned; }
AdEvent<>& RewardedAd::OnAdClosed() { return s_->onClosed; }
void RewardedAd::LoadAd(const AdRequest& r) { WithService([&](auto& s) { s.Load(s_, r); }); }
bool RewardedAd::IsLoaded() const {
  auto* s = SimulatedAdService::Current();
  return s && s->IsLoaded(s_);
}
void RewardedAd::Show() { WithService([&](auto& s) { s.Show(s_); }); }
uint64_t RewardedAd::Id() const { return s_->id; }

// --- native ------------------------------------------------------------------

UnifiedNativeAd::UnifiedNativeAd(int creative, std::shared_ptr<const Texture> icon,
                                 std::shared_ptr<const Texture> adChoices, std::string headline, std::string body,
                                 std::string advertiser, std::string store)
    : creative_(creative),
      icon_(std::move(icon)),
      adChoices_(std::move(adChoices)),
      headline_(std::move(headline)),
      body_(std::move(body)),
      advertiser_(std::move(advertiser)),
      store_(std::move(store)) {}

// Appends a role and a handle, not the raw pointer. Null adds nothing; registering a role twice
// leaves two entries, in call order.
bool UnifiedNativeAd::Register(const char* role, SceneObject* object) {
  if (!object) return false;
  registered_.emplace_back(role, object->GetHandle());
  return true;
}
bool UnifiedNativeAd::RegisterIconImageGameObject(SceneObject* o) { return Register("icon", o); }
bool UnifiedNativeAd::RegisterAdChoicesLogoGameObject(SceneObject* o) { return Register("adchoices", o); }
bool UnifiedNativeAd::RegisterHeadlineTextGameObject(SceneObject* o) { return Register("headline", o); }
bool UnifiedNativeAd::RegisterBodyTextGameObject(SceneObject* o) { return Register("body", o); }

std::unique_ptr<AdLoader> AdLoader::Builder::Build() const {
  if (!unified_) Log::Warning("ad loader for '" + unit_ + "' asks for no ad format; it will load nothing");
  // The constructor is private, which rules out std::make_unique. The unit is copied, so one
  // builder can build several loaders.
  return std::unique_ptr<AdLoader>(new AdLoader(unit_, unified_));
}
AdLoader::AdLoader(std::string unit, bool unified) : s_(NewState(AdKind::Native, std::move(unit))) {
  // A builder that never called ForUnifiedNativeAd yields a loader whose state is marked destroyed
  // from the start, matching the warning in Build.
  if (!unified) s_->destroyed = true;
}
// A loader that goes away still delivers what it asked for: its state lives on
// in the service until the answer is out.
AdLoader::~AdLoader() = default;
AdEvent<const UnifiedNativeAdEventArgs&>& AdLoader::OnUnifiedNativeAdLoaded() { return s_->onNativeLoaded; }
AdEvent<const AdFailedToLoadEventArgs&>& AdLoader::OnAdFailedToLoad() { return s_->onFailedToLoad; }
void AdLoader::LoadAd(const AdRequest& r) { WithService([&](auto& s) { s.Load(s_, r); }); }

}  // namespace hc::mainads
