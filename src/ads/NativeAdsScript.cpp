/*
 * Loads native ads through the main SDK and shows them in the panel's widgets. A request builds a
 * loader, subscribes to its two events and starts it; each event is posted to the main-thread
 * queue, where the component is looked up again before its handler runs. A loaded ad passes
 * through nativeAd and the unifiedNativeAdLoaded flag to the code that fills the widgets.
 */
#include "ads/NativeAdsScript.h"

#include "ads/MedaitionSetting.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/core/Log.h"

namespace hc {

using mainads::AdRequest;
using mainads::AdFailedToLoadEventArgs;
using mainads::UnifiedNativeAdEventArgs;
using mainads::AdLoader;

void NativeAdsScript::OnCreate() { RequestNativeAd(); }

void NativeAdsScript::OnEnable() {
  if (!unifiedNativeAdLoaded) RequestNativeAd();
}

void NativeAdsScript::RequestNativeAd() {
  auto loader = AdLoader::Builder(MedaitionSetting::mainNativeAdId()).ForUnifiedNativeAd().Build();
  // The queued jobs hold a handle, not this pointer: if the component is gone when the answer is
  // handled, the lookup gives null and the answer is dropped.
  Handle self = GetHandle();
  // Ids start at 1 and tell overlapping requests apart: with 1 and 2 pending, an answer to 2
  // releases only loader 2.
  const uint64_t id = ++nextLoader_;
  loader->OnUnifiedNativeAdLoaded().Add([self, id](const UnifiedNativeAdEventArgs& args) {
    // The arguments are copied into the job because the reference may not outlive the event.
    // Letting the loader go in the job also avoids destroying it inside its own callback.
    MainThreadQueue::Global().Post([self, id, args] {
      if (auto* p = Ref<NativeAdsScript>::FromHandle(self).Get()) {
        p->Answered(id);
        p->HandleUnifiedNativeAdLoaded(args);
      }
    });
  });
  loader->OnAdFailedToLoad().Add([self, id](const AdFailedToLoadEventArgs& args) {
    MainThreadQueue::Global().Post([self, id, args] {
      if (auto* p = Ref<NativeAdsScript>::FromHandle(self).Get()) {
        p->Answered(id);
        p->HandleNativeAdFailedToLoad(args);
      }
    });
  });
  // Both handlers are attached before this call, so even an immediate answer finds them.
  loader->LoadAd(AdRequest::Builder().AddTestDevice(MedaitionSetting::testAdDeviceId()).Build());
  loaders_.emplace_back(id, std::move(loader));
}

void NativeAdsScript::Answered(uint64_t loader) {
  std::erase_if(loaders_, [loader](const auto& l) { return l.first == loader; });
}

void NativeAdsScript::HandleUnifiedNativeAdLoaded(const UnifiedNativeAdEventArgs& args) {
  Log::Info("****************Native Ad  ----   loaded***********");
  unifiedNativeAdLoaded = true;
  nativeAd = args.nativeAd;
  ShowNativeAd();
  if (auto* group = GetComponent<UiGroup>()) group->alpha = 1;
}

void NativeAdsScript::ShowNativeAd() {
  if (!unifiedNativeAdLoaded) return;
  // The flag is spent here, so one arrival fills the widgets once; a second call returns at the
  // check above.
  unifiedNativeAdLoaded = false;
  if (!nativeAd) return;
  auto icon = nativeAd->GetIconTexture();
  if (auto* i = nativeAdIconImage.Get()) i->Owner().SetActive(true);
  if (auto* t = nativeAdHeadingText.Get()) t->SetText(nativeAd->GetHeadlineText());
  if (auto* t = nativeAdAdvertiserText.Get()) t->SetText(nativeAd->GetAdvertiserText());
  if (auto* t = nativeAdStoreText.Get()) t->SetText(nativeAd->GetStore());
  if (auto* t = nativeAdBodyText.Get()) t->SetText(nativeAd->GetBodyText());
  if (auto* i = nativeAdIconImage.Get()) i->picture = icon;
  if (auto* g = nativeAdCanvas.Get()) g->alpha = 1;
  if (auto* i = nativeAdChoicesAdImage.Get()) i->picture = nativeAd->GetAdChoicesLogoTexture();
  // Yields null for a reference that does not resolve instead of dereferencing it.
  auto objectOf = [](auto& ref) { return ref.Get() ? &ref.Get()->Owner() : nullptr; };
  nativeAd->RegisterIconImageGameObject(objectOf(nativeAdIconImage));
  nativeAd->RegisterAdChoicesLogoGameObject(objectOf(nativeAdChoicesAdImage));
  nativeAd->RegisterHeadlineTextGameObject(objectOf(nativeAdHeadingText));
  nativeAd->RegisterBodyTextGameObject(objectOf(nativeAdBodyText));
}

void NativeAdsScript::HandleNativeAdFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log::Info("Native ad failed to load: " + args.Message);
}

void NativeAdsScript::Describe(TypeBuilder<NativeAdsScript>& b) {
  b.Field("nativeAdCanvas", &NativeAdsScript::nativeAdCanvas)
      .Field("nativeAdIconImage", &NativeAdsScript::nativeAdIconImage)
      .Field("nativeAdChoicesAdImage", &NativeAdsScript::nativeAdChoicesAdImage)
      .Field("nativeAdHeadingText", &NativeAdsScript::nativeAdHeadingText)
      .Field("nativeAdAdvertiserText", &NativeAdsScript::nativeAdAdvertiserText)
      .Field("nativeAdStoreText", &NativeAdsScript::nativeAdStoreText)
      .Field("nativeAdBodyText", &NativeAdsScript::nativeAdBodyText)
      .Field("unifiedNativeAdLoaded", &NativeAdsScript::unifiedNativeAdLoaded);
}

}  // namespace hc
