#pragma once
// A UI panel filled with one native ad of the main network: icon, headline,
// advertiser, store, body and ad-choices logo in the panel's own widgets. It
// loads through the main SDK's ad loader itself (not through the ad manager),
// so RemoveAds does not touch it. Loader events are handed to the main thread
// before the handlers run, like the manager's.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ads/MainAdsSdk.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace hc {

class NativeAdsScript : public Behaviour {
  HC_COMPONENT(NativeAdsScript)
 public:
  Ref<UiGroup> nativeAdCanvas;          // faded in when an ad arrives; scene data
  Ref<UiImage> nativeAdIconImage;       // scene data
  Ref<UiImage> nativeAdChoicesAdImage;  // scene data
  Ref<UiText> nativeAdHeadingText;      // scene data
  Ref<UiText> nativeAdAdvertiserText;   // scene data
  Ref<UiText> nativeAdStoreText;        // scene data
  Ref<UiText> nativeAdBodyText;         // scene data
  std::shared_ptr<mainads::UnifiedNativeAd> nativeAd;  // the last ad that arrived
  bool unifiedNativeAdLoaded = false;

  void OnCreate() override;
  void OnEnable() override;

  // The SDK's events, on the main thread.
  void HandleUnifiedNativeAdLoaded(const mainads::UnifiedNativeAdEventArgs& args);
  void HandleNativeAdFailedToLoad(const mainads::AdFailedToLoadEventArgs& args);

  static void Describe(TypeBuilder<NativeAdsScript>& b);

 private:
  void RequestNativeAd();
  void ShowNativeAd();

  // Each loader is kept until its answer has arrived (earlier ones are not
  // cancelled by later requests), then let go.
  void Answered(uint64_t loader);
  std::vector<std::pair<uint64_t, std::unique_ptr<mainads::AdLoader>>> loaders_;
  uint64_t nextLoader_ = 0;
};

}  // namespace hc
