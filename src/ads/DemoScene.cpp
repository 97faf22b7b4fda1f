/*
 * Rebuilds the button grid from the current screen size on each GUI pass, draws it, and runs a
 * pressed cell's member function on the single ad manager. The remaining button methods bypass the
 * grid and are bound by name through Describe. With no manager present, a press does nothing.
 */
#include "ads/DemoScene.h"

#include "ads/AdsPluginScript.h"
#include "platform/ui/Gui.h"

namespace hc {

// 3.5% of the width, with the fraction cut off: 1080 gives 37.8, so 37.
int DemoScene::FontSize(float width) { return static_cast<int>(static_cast<double>(width) * 0.035); }

std::vector<DemoScene::Cell> DemoScene::Grid(float width, float height) {
  const double W = width, H = height;
  // Everything is a fraction of the screen. Cell (0.55, row 1) on 1080 x 1920 starts at x 594, y
  // 432 and measures 378 x 288. Rows are 0.175 apart and 0.15 high, leaving a gap of 0.025.
  const double rows[] = {0.05, 0.225, 0.4, 0.575, 0.75};
  auto at = [&](double column, int row) {
    return Rect2D{static_cast<float>(column * W), static_cast<float>(rows[row] * H), static_cast<float>(0.35 * W),
                  static_cast<float>(0.15 * H)};
  };
  using A = AdsPluginScript;
  // RequestBanner takes a position and so does not fit the cell's parameterless pointer;
  // TopBannerBtn supplies one.
  return {
      {at(0.1, 0), "Request\nBanner", nullptr},
      {at(0.1, 1), "Hide\nBanner", &A::HideBanner},
      {at(0.1, 2), "Request\nInterstitial", &A::RequestInterstitial},
      {at(0.1, 3), "Show\nInterstitial", &A::ShowInterstitial},
      {at(0.1, 4), "Destroy\nInterstitial", &A::DestroyInterstitial},
      {at(0.55, 0), "Request\nRewarded Ad", &A::CreateAndLoadRewardedAd},
      {at(0.55, 1), "Show\nRewarded Ad", &A::ShowRewardedAd},
      {at(0.55, 2), "Request\nZestpoint", &A::RequestZestpoint},
      {at(0.55, 3), "Show\nZestPoint", &A::ShowZestPoint},
  };
}

void DemoScene::OnGui() {
  float w = Gui::ScreenWidth(), h = Gui::ScreenHeight();
  Gui::ButtonStyle().fontSize = FontSize(w);
  // Button comes first in the condition because it also draws; testing the operation first would
  // hide cells without one.
  for (const Cell& c : Grid(w, h))
    if (Gui::Button(c.rect, c.label) && c.operation)
      if (auto* ads = AdsPluginScript::Instance()) (ads->*c.operation)();
}

void DemoScene::ShowRectangleAd() {
  if (auto* ads = AdsPluginScript::Instance()) ads->RequestRectangle(mainads::AdPosition::BottomLeft);
}

void DemoScene::TopBannerBtn() {
  if (auto* ads = AdsPluginScript::Instance()) ads->RequestBanner(mainads::AdPosition::Top);
}
void DemoScene::ShowBannerBtn() {
  if (auto* ads = AdsPluginScript::Instance()) ads->ShowBanner();
}
void DemoScene::HideRectangleBtn() {
  if (auto* ads = AdsPluginScript::Instance()) ads->HideRectangleAd();
}
// Reveals a rectangle requested earlier, whereas ShowRectangleAd above requests a new one.
void DemoScene::ShowRectangleBtn() {
  if (auto* ads = AdsPluginScript::Instance()) ads->ShowRectangleAd();
}

void DemoScene::Describe(TypeBuilder<DemoScene>& b) {
  b.Operation("ShowRectangleAd", &DemoScene::ShowRectangleAd)
      .Operation("TopBannerBtn", &DemoScene::TopBannerBtn)
      .Operation("ShowBannerBtn", &DemoScene::ShowBannerBtn)
      .Operation("HideRectangleBtn", &DemoScene::HideRectangleBtn)
      .Operation("ShowRectangleBtn", &DemoScene::ShowRectangleBtn);
}

}  // namespace hc
