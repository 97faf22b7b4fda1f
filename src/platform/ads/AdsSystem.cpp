#include "platform/ads/AdsSystem.h"

#include "platform/ads/backend/AdPresenter.h"
#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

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

std::size_t AdsSystem::BannersShown() const { return service_->Banners().size(); }

std::optional<AdKind> AdsSystem::FullscreenShown() const {
  const auto f = service_->Fullscreen();
  return f.active ? std::optional<AdKind>(f.kind) : std::nullopt;
}

std::string AdsSystem::Report(const std::vector<std::string>& words) { return service_->Report(words); }

void AdsSystem::OnInput() {
  service_->AdvanceTo(Time::UnscaledNow());
  MainThreadQueue::Global().Drain();
  // A full-screen ad covers the app; with the SDK's pause-on-background
  // option the game stands still behind it, as a phone would pause the app.
  const bool full = service_->Fullscreen().active;
  Time::SetBackgrounded(mainads::MobileAds::PauseOnBackground() && full);
  // The player's taps on what the service shows (close box, ad, banner); a
  // banner dimmed behind a dialog is not clicked.
  const UiSystem* ui = UiSystem::Current();
  if (InputSystem* in = InputSystem::Current())
    if (in->State().PointerButton(0).up)
      TapAdPresentations(*service_, in->State().PointerPosition(), in->ScreenSize(), ui ? ui->OverlayDim() : 0);
}

void AdsSystem::TakeBackPresses(InputState& input) {
  if (!service_->Fullscreen().active) return;
  const bool back = input.KeyState(Key::Escape).down || input.PadButtonState(PadButton::East).down;
  if (back) service_->CloseFullscreen();
  input.Take(Key::Escape);
  input.Take(PadButton::East);
}

void AdsSystem::Paint(DrawList2D& layer, Vec2 screen, float dim) const {
  PaintAdPresentations(*service_, layer, screen, dim);
}
bool AdsSystem::Covers(Vec2 p, Vec2 screen) const { return AdPresentationsCover(*service_, p, screen); }
Vec2 AdsSystem::BannerEdges(Vec2 screen) const { return hc::BannerEdges(*service_, screen); }

}  // namespace hc
