#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/backend/AdPresenter.h"
#include "platform/ui/Font.h"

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

// The banner follows the window's smaller side, so a portrait window gets the
// size a landscape one of the same width would, and it is never wider than
// the window: it shrinks to a window narrower than itself.
TEST(AdPresenter, TheBannerIsSizedByTheSmallerSideAndNeverWiderThanTheWindow) {
  struct Case {
    Vec2 screen;
    Rect2D expected;  // top right
  };
  const Case cases[] = {
      {{720, 1280}, {144, 0, 576, 90}},     // 1.8 window pixels a network pixel, from the width
      {{1280, 720}, {704, 0, 576, 90}},     // the same from the height
      {{2560, 1080}, {1696, 0, 864, 135}},  // 2.7
      {{250, 500}, {0, 0, 250, 39.0625f}},  // narrower than the banner: all of the width
  };
  for (const Case& c : cases) {
    const Rect2D r = PlaceBanner(AdSize::Banner, AdPosition::TopRight, c.screen);
    EXPECT_EQ(r, c.expected) << c.screen.x << "x" << c.screen.y;
    EXPECT_LE(r.w, c.screen.x);
  }
}

// The banners keep their strips of the window for the UI to leave free: a
// top banner the top, a bottom one the bottom; the test panel's rectangle
// keeps none.
TEST(AdPresenter, BannersReserveTheirEdgeOfTheWindow) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(R"({"minLatency": 0, "main": {"banner": {"latency": 0}, "rectangle": {"latency": 0}}})",
                                   c, error));
  SimulatedAdService s(c);
  const Vec2 screen{720, 1280};
  EXPECT_EQ(BannerEdges(s, screen), Vec2(0, 0));
  mainads::BannerView rectangle("unit", AdSize::MediumRectangle, AdPosition::BottomLeft);
  rectangle.LoadAd(mainads::AdRequest::Builder().Build());
  mainads::BannerView top("unit", AdSize::Banner, AdPosition::TopRight);
  top.LoadAd(mainads::AdRequest::Builder().Build());
  s.AdvanceTo(0);
  EXPECT_EQ(BannerEdges(s, screen), Vec2(90, 0));
  mainads::BannerView bottom("unit", AdSize::Banner, AdPosition::Bottom);
  bottom.LoadAd(mainads::AdRequest::Builder().Build());
  s.AdvanceTo(0.1);
  EXPECT_EQ(BannerEdges(s, screen), Vec2(90, 90));
  top.Hide();
  s.AdvanceTo(0.2);
  EXPECT_EQ(BannerEdges(s, screen), Vec2(0, 90));
}

// The full-screen ad in every shape: the card, its texts and buttons inside
// the window, the texts one under the other without running into each other
// or the button, even where a narrow window wraps them onto more lines.
TEST(AdPresenter, TheFullscreenAdsTextsWrapAndStackInEveryShape) {
  const NativeCreative longText{"A headline long enough to need two lines on a phone held upright",
                                "And a description that goes on for a while, so that it wraps as well in a narrow card.",
                                "Some Advertiser", "Free"};
  auto inside = [](const Rect2D& in, const Rect2D& r) {
    return r.x >= in.x - 0.5f && r.y >= in.y - 0.5f && r.x + r.w <= in.x + in.w + 0.5f && r.y + r.h <= in.y + in.h + 0.5f;
  };
  for (Vec2 screen : {Vec2(720, 1280), Vec2(800, 600), Vec2(1440, 1080), Vec2(2560, 1080), Vec2(420, 680)}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    const FullscreenLayout l = PlaceFullscreen(screen, longText);
    const Rect2D window{0, 0, screen.x, screen.y};
    EXPECT_TRUE(inside(window, l.card));
    EXPECT_TRUE(inside(window, l.close));
    EXPECT_TRUE(l.close.y + l.close.h <= l.card.y || l.close.x >= l.card.x + l.card.w) << "the close box is on the card";
    for (const Rect2D& r : {l.picture, l.headline, l.body, l.action, l.advertiser}) EXPECT_TRUE(inside(l.card, r));
    EXPECT_LE(l.picture.y + l.picture.h, l.headline.y);
    EXPECT_LE(l.headline.y + l.headline.h, l.body.y);
    EXPECT_LE(l.body.y + l.body.h, l.action.y);
    EXPECT_LE(l.action.y + l.action.h, l.advertiser.y);
    // Room for every wrapped line at the size it is drawn.
    auto font = Font::Default();
    ASSERT_TRUE(font);
    EXPECT_GE(l.headline.h + 0.5f, font->Measure(longText.headline, l.headlineSize, l.headline.w).y);
    EXPECT_GE(l.body.h + 0.5f, font->Measure(longText.body, l.bodySize, l.body.w).y);
  }
  // Upright, the headline really is on more than one line.
  const FullscreenLayout portrait = PlaceFullscreen({720, 1280}, longText);
  EXPECT_GT(portrait.headline.h, 1.5f * Font::Default()->LineHeight(portrait.headlineSize));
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
  FullscreenLayout l = PlaceFullscreen(s, screen);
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
