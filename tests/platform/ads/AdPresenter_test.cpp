#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/backend/AdPresenter.h"

namespace hc {
namespace {

using mainads::AdPosition;
using mainads::AdSize;

// At 800 x 600 one network pixel is 1.5 window pixels: the banner is 480 x 75
// and the rectangle 450 x 375.
TEST(AdPresenter, BannerViewsSitAtTheirAnchors) {
  const Vec2 screen{800, 600};
  struct Case {
    AdSize size;
    AdPosition position;
    Rect2D expected;
  };
  const Case cases[] = {
      {AdSize::Banner, AdPosition::Top, {160, 0, 480, 75}},
      {AdSize::Banner, AdPosition::Bottom, {160, 525, 480, 75}},
      {AdSize::Banner, AdPosition::TopLeft, {0, 0, 480, 75}},
      {AdSize::Banner, AdPosition::TopRight, {320, 0, 480, 75}},
      {AdSize::MediumRectangle, AdPosition::BottomLeft, {0, 225, 450, 375}},
      {AdSize::MediumRectangle, AdPosition::BottomRight, {350, 225, 450, 375}},
      {AdSize::MediumRectangle, AdPosition::Center, {175, 112.5f, 450, 375}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceBanner(c.size, c.position, screen), c.expected);
  // A small window never shrinks an ad below its own size.
  EXPECT_EQ(PlaceBanner(AdSize::Banner, AdPosition::TopLeft, {320, 240}), (Rect2D{0, 0, 320, 50}));
}

// What the player's taps do: a banner counts a click; a full-screen ad takes
// every tap, closes only from its close box and only after the close delay.
TEST(AdPresenter, TapsReachTheAdUnderThem) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(R"({"minLatency": 0, "main": {"closeDelay": 2, "banner": {"latency": 0},
      "interstitial": {"latency": 0}}})", c, error));
  SimulatedAdService s(c);
  const Vec2 screen{800, 600};
  std::vector<std::string> events;  // written on the service thread, read after AdvanceTo
  mainads::BannerView banner("unit", AdSize::Banner, AdPosition::Bottom);
  banner.OnAdOpening().Add([&] { events.push_back("banner opening"); });
  banner.OnAdLeavingApplication().Add([&] { events.push_back("banner left"); });
  mainads::InterstitialAd ad("unit");
  ad.OnAdClosed().Add([&] { events.push_back("interstitial closed"); });
  banner.LoadAd(mainads::AdRequest::Builder().Build());
  ad.LoadAd(mainads::AdRequest::Builder().Build());
  s.AdvanceTo(0);

  EXPECT_FALSE(TapAdPresentations(s, {10, 10}, screen));  // empty screen above the banner
  EXPECT_TRUE(TapAdPresentations(s, {400, 560}, screen));
  s.AdvanceTo(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"banner opening", "banner left"}));

  ad.Show();
  s.AdvanceTo(0.2);
  FullscreenLayout l = PlaceFullscreen(screen);
  events.clear();
  EXPECT_TRUE(TapAdPresentations(s, {400, 560}, screen));  // over the banner, but the ad is on top
  EXPECT_TRUE(TapAdPresentations(s, l.close.Center(), screen));  // too early
  s.AdvanceTo(1);
  EXPECT_TRUE(s.Fullscreen().active);
  s.AdvanceTo(2.5);
  EXPECT_TRUE(TapAdPresentations(s, l.close.Center(), screen));
  s.AdvanceTo(2.6);
  EXPECT_FALSE(s.Fullscreen().active);
  EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed"}));
}

// Painting is cheap to get wrong silently: something must be drawn for each
// thing on screen, and nothing for an empty one.
TEST(AdPresenter, PaintsOnlyWhatIsOnScreen) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(R"({"minLatency": 0, "main": {"banner": {"latency": 0}}})", c, error));
  SimulatedAdService s(c);
  DrawList2D empty, withBanner;
  PaintAdPresentations(s, empty, {800, 600});
  EXPECT_TRUE(empty.commands.empty());
  mainads::BannerView banner("unit", AdSize::Banner, AdPosition::Top);
  banner.LoadAd(mainads::AdRequest::Builder().Build());
  s.AdvanceTo(0);
  PaintAdPresentations(s, withBanner, {800, 600});
  ASSERT_FALSE(withBanner.vertices.empty());
  // Everything drawn lies inside the banner strip.
  for (const Vertex2D& v : withBanner.vertices) {
    EXPECT_GE(v.y, -0.5f);
    EXPECT_LE(v.y, 75.5f);
  }
}

}  // namespace
}  // namespace hc
