#pragma once
// The main ad network's SDK, as the game sees it: initialization, ad requests
// that name a test device, banner views, interstitials, rewarded ads and
// native ads through an ad loader. Behind it stands the local simulated ad
// service; like a real SDK, every event is raised on the service's own
// thread, so a caller must hand events to its main thread before touching
// game state.
//
// An ad object is a handle on state the service thread shares; destroying the
// handle (or calling Destroy) stops its events.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdEvent.h"
#include "platform/core/Handle.h"

namespace hc {
class SceneObject;
struct Texture;
}  // namespace hc

namespace hc::mainads {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
  int width = 0;   // density-independent pixels
  int height = 0;
  static const AdSize Banner;           // 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
};

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddTestDevice(std::string deviceId) {
      testDevices_.push_back(std::move(deviceId));
      return *this;
    }
    AdRequest Build() const { return AdRequest(testDevices_); }

   private:
    std::vector<std::string> testDevices_;
  };
  const std::vector<std::string>& TestDevices() const { return testDevices_; }

 private:
  explicit AdRequest(std::vector<std::string> d) : testDevices_(std::move(d)) {}
  std::vector<std::string> testDevices_;
};

struct AdFailedToLoadEventArgs {
  std::string Message;
};
struct AdErrorEventArgs {
  std::string Message;
};
struct Reward {
  std::string Type;
  double Amount = 0;
};

class MobileAds {
 public:
  // Starts the SDK for an application identifier (recorded by the service).
  static void Initialize(const std::string& appId);
  static bool IsInitialized();
  static const std::string& AppId();
  // Whether the app pauses while a full-screen ad covers it.
  static void SetPauseOnBackground(bool pause);
  static bool PauseOnBackground();
};

struct AdState;  // shared with the service thread

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  AdEvent<>& OnAdLoaded();
  AdEvent<const AdFailedToLoadEventArgs&>& OnAdFailedToLoad();
  AdEvent<>& OnAdOpening();
  AdEvent<>& OnAdClosed();
  AdEvent<>& OnAdLeavingApplication();

  void LoadAd(const AdRequest& request);
  // A loaded view is on screen unless hidden.
  void Show();
  void Hide();
  void Destroy();
  // Service-side identity, for tests and the presenter.
  uint64_t Id() const;

 private:
  std::shared_ptr<AdState> s_;
};

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  AdEvent<>& OnAdLoaded();
  AdEvent<const AdFailedToLoadEventArgs&>& OnAdFailedToLoad();
  AdEvent<>& OnAdOpening();
  AdEvent<>& OnAdClosed();
  AdEvent<>& OnAdLeavingApplication();

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  void Destroy();
  uint64_t Id() const;

 private:
  std::shared_ptr<AdState> s_;
};

class RewardedAd {
 public:
  explicit RewardedAd(std::string adUnitId);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  AdEvent<>& OnAdLoaded();
  AdEvent<const AdErrorEventArgs&>& OnAdFailedToLoad();
  AdEvent<>& OnAdOpening();
  AdEvent<const AdErrorEventArgs&>& OnAdFailedToShow();
  AdEvent<const Reward&>& OnUserEarnedReward();
  AdEvent<>& OnAdClosed();

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  uint64_t Id() const;

 private:
  std::shared_ptr<AdState> s_;
};

// One native ad: its assets, and the on-screen objects that stand for them.
// Taps on a registered object count as clicks on the ad.
class UnifiedNativeAd {
 public:
  UnifiedNativeAd(int creative, std::shared_ptr<const Texture> icon, std::shared_ptr<const Texture> adChoices,
                  std::string headline, std::string body, std::string advertiser, std::string store);
  std::shared_ptr<const Texture> GetIconTexture() const { return icon_; }
  std::shared_ptr<const Texture> GetAdChoicesLogoTexture() const { return adChoices_; }
  const std::string& GetHeadlineText() const { return headline_; }
  const std::string& GetBodyText() const { return body_; }
  const std::string& GetAdvertiserText() const { return advertiser_; }
  const std::string& GetStore() const { return store_; }
  // Which catalogue entry this is (tests).
  int Creative() const { return creative_; }

  // Main thread only. False for a null object.
  bool RegisterIconImageGameObject(SceneObject* object);
  bool RegisterAdChoicesLogoGameObject(SceneObject* object);
  bool RegisterHeadlineTextGameObject(SceneObject* object);
  bool RegisterBodyTextGameObject(SceneObject* object);
  // The objects registered so far, in order of registration (icon, ad choices,
  // headline, body).
  const std::vector<std::pair<std::string, Handle>>& Registered() const { return registered_; }

 private:
  bool Register(const char* role, SceneObject* object);
  int creative_;
  std::shared_ptr<const Texture> icon_, adChoices_;
  std::string headline_, body_, advertiser_, store_;
  std::vector<std::pair<std::string, Handle>> registered_;
};

struct UnifiedNativeAdEventArgs {
  std::shared_ptr<UnifiedNativeAd> nativeAd;
};

enum class NativeAdType { UnifiedNative };

class AdLoader {
 public:
  class Builder {
   public:
    explicit Builder(std::string adUnitId) : unit_(std::move(adUnitId)) {}
    Builder& ForUnifiedNativeAd() {
      unified_ = true;
      return *this;
    }
    std::unique_ptr<AdLoader> Build() const;

   private:
    std::string unit_;
    bool unified_ = false;
  };
  ~AdLoader();
  AdLoader(const AdLoader&) = delete;
  AdLoader& operator=(const AdLoader&) = delete;

  AdEvent<const UnifiedNativeAdEventArgs&>& OnUnifiedNativeAdLoaded();
  AdEvent<const AdFailedToLoadEventArgs&>& OnAdFailedToLoad();
  void LoadAd(const AdRequest& request);

 private:
  AdLoader(std::string unit, bool unified);
  std::shared_ptr<AdState> s_;
};

}  // namespace hc::mainads
