#include "platform/ads/AdsSystem.h"

#include "platform/ads/backend/AdPresenter.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/input/InputSystem.h"
#include "platform/core/Time.h"

namespace hc {
namespace {
AdsSystem* g_current = nullptr;
}

AdsSystem::AdsSystem(AdServiceConfig config) : service_(std::make_unique<SimulatedAdService>(std::move(config))) {
  g_current = this;
}

AdsSystem::~AdsSystem() {
  if (g_current == this) g_current = nullptr;
  service_.reset();
  // Work from a service that is gone must not reach a later engine.
  MainThreadQueue::Global().Clear();
}

AdsSystem* AdsSystem::Current() { return g_current; }

void AdsSystem::OnInput() {
  service_->AdvanceTo(Time::UnscaledNow());
  MainThreadQueue::Global().Drain();
  // A full-screen ad covers the app; with the SDK's pause-on-background
  // option the game stands still behind it, as a phone would pause the app.
  Time::SetBackgrounded(mainads::MobileAds::PauseOnBackground() && service_->Fullscreen().active);
  // The player's taps on what the service shows (close box, ad, banner).
  if (InputSystem* in = InputSystem::Current())
    if (in->State().PointerButton(0).up) TapAdPresentations(*service_, in->State().PointerPosition(), in->ScreenSize());
}

void AdsSystem::Paint(DrawList2D& layer, Vec2 screen) const { PaintAdPresentations(*service_, layer, screen); }
bool AdsSystem::Covers(Vec2 p, Vec2 screen) const { return AdPresentationsCover(*service_, p, screen); }

}  // namespace hc
