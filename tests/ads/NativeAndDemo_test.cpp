/*
 * Drives the native ad panel and the grid of ad test buttons with scripted answers instead of real
 * ads. A test builds its objects, hands the service a loaded or failed event through Report, then
 * compares the widgets, the log and the number of loads with what that event should cause. Answers
 * do not arrive by themselves, so a load stays outstanding until a test reports on it.
 */
#include "ads/AdsFixture.h"
#include "ads/DemoScene.h"
#include "ads/NativeAdsScript.h"
#include "platform/ui/Canvas.h"

namespace hc::test {
namespace {

class NativePanel : public AdsFixture {
 protected:
  NativeAdsScript* Panel() {
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = engine.CreateObject("Native", canvas);
    panel->SetActive(false);  // widgets first, as a loaded scene would have them
    // Starts invisible, so the alpha of 1 checked after a load can only come from the ad being
    // shown.
    panel->AddComponent<UiGroup>()->alpha = 0;
    auto* script = panel->AddComponent<NativeAdsScript>();
    script->nativeAdIconImage = engine.CreateObject("Icon", panel)->AddComponent<UiImage>();
    script->nativeAdChoicesAdImage = engine.CreateObject("Choices", panel)->AddComponent<UiImage>();
    script->nativeAdHeadingText = engine.CreateObject("Heading", panel)->AddComponent<UiText>();
    script->nativeAdAdvertiserText = engine.CreateObject("Advertiser", panel)->AddComponent<UiText>();
    script->nativeAdStoreText = engine.CreateObject("Store", panel)->AddComponent<UiText>();
    script->nativeAdBodyText = engine.CreateObject("Body", panel)->AddComponent<UiText>();
    script->nativeAdCanvas = panel->GetComponent<UiGroup>();
    script->nativeAdHeadingText->text = "placeholder";
    // Switched on last: enabling the script starts loading, and by then its widget fields must all
    // be set.
    panel->SetActive(true);
    return script;
  }
};

TEST_F(NativePanel, CreationStartsTwoLoadsAndTheLaterAdReplacesTheEarlier) {
  PrefsKeys::RemoveAds.Set(1);  // the native panel ignores it
  auto* p = Panel();
  EXPECT_EQ(Loads(AdKind::Native), 2);
  Report({"main", "native", "loaded"});
  Report({"main", "native", "loaded"});
  const auto& cat = Service().Config().catalogue;
  // Creative 1 is the second catalogue entry, so the second answer has taken over the panel from
  // the first.
  ASSERT_EQ(p->nativeAd->Creative(), 1);
  EXPECT_EQ(p->nativeAdHeadingText->text, cat[1].headline);
  EXPECT_EQ(p->nativeAdBodyText->text, cat[1].body);
  EXPECT_EQ(p->nativeAdAdvertiserText->text, cat[1].advertiser);
  EXPECT_EQ(p->nativeAdStoreText->text, cat[1].store);
  EXPECT_EQ(p->nativeAdIconImage->picture, p->nativeAd->GetIconTexture());
  EXPECT_EQ(p->nativeAdChoicesAdImage->picture, p->nativeAd->GetAdChoicesLogoTexture());
  EXPECT_EQ(p->GetComponent<UiGroup>()->alpha, 1);
  // False although an ad is on show, so this flag does not tell whether the panel is filled.
  EXPECT_FALSE(p->unifiedNativeAdLoaded);
  EXPECT_EQ(Log::Count("****************Native Ad  ----   loaded***********"), 2);
  std::vector<std::string> roles;
  for (auto& [role, h] : p->nativeAd->Registered()) roles.push_back(role);
  // The advertiser and store texts are filled in above but not registered with the ad.
  EXPECT_EQ(roles, (std::vector<std::string>{"icon", "adchoices", "headline", "body"}));
  // Answered loaders are let go; the panel does not keep every one it made.
  EXPECT_EQ(Service().LiveCount(AdKind::Native), 0);
}

TEST_F(NativePanel, AFailureKeepsThePanelAndReEnablingLoadsAgain) {
  auto* p = Panel();
  Report({"main", "native", "failed", "No fill"});
  EXPECT_EQ(Log::Count("Native ad failed to load: No fill"), 1);
  EXPECT_EQ(p->nativeAdHeadingText->text, "placeholder");
  EXPECT_EQ(Loads(AdKind::Native), 2);  // no retry
  EXPECT_EQ(Service().LiveCount(AdKind::Native), 1);  // the other load is still out
  p->Owner().SetActive(false);
  p->Owner().SetActive(true);
  // Enabling again adds one load, not the two seen at creation: 2 + 1 = 3. With one still out from
  // before, two answers are due, and the failure and the success below settle both.
  EXPECT_EQ(Loads(AdKind::Native), 3);
  Report({"main", "native", "failed", "No fill"});
  Report({"main", "native", "loaded"});
  EXPECT_EQ(Service().LiveCount(AdKind::Native), 0);
}

using TestPanel = AdsFixture;

TEST_F(TestPanel, GridOnAn800By600Screen) {
  // Both sizes agree with 3.5% of the width cut to a whole number: 1080 gives 37.8, hence 37.
  EXPECT_EQ(DemoScene::FontSize(800), 28);
  EXPECT_EQ(DemoScene::FontSize(1080), 37);
  auto grid = DemoScene::Grid(800, 600);
  ASSERT_EQ(grid.size(), 9u);
  const float ys[] = {30, 135, 240, 345, 450};
  for (size_t i = 0; i < grid.size(); ++i) {
    SCOPED_TRACE(grid[i].label);
    // Five buttons fill the left column and four the right, with rows 105 apart (90 high plus a
    // gap of 15). Button 7, for example, sits at x 440 and y ys[2] = 240.
    EXPECT_EQ(grid[i].rect, (Rect2D{i < 5 ? 80.0f : 440.0f, ys[i % 5], 280, 90}));
  }
  EXPECT_STREQ(grid[0].label, "Request\nBanner");
  // This button has no operation, which is why pressing it in the next test leaves bannerView
  // null.
  EXPECT_EQ(grid[0].operation, nullptr);
  EXPECT_STREQ(grid[8].label, "Show\nZestPoint");
}

TEST_F(TestPanel, ButtonsDriveTheManagerWithItsOwnRules) {
  auto* m = NewManager();
  engine.CreateObject("Panel")->AddComponent<DemoScene>();
  Frames(1);
  EXPECT_EQ(ui->ButtonStyle().fontSize, 28);
  ASSERT_EQ(ui->GuiButtons().size(), 9u);
  auto press = [&](const char* label) {
    ASSERT_EQ(ui->PressGui(label), "");
    Frames(1);
  };
  // A baseline, so that the checks below count only the loads the buttons cause.
  int rewarded = Loads(AdKind::Rewarded);
  // No rewarded ad has been reported as loaded, so showing one gives a toast and asks for a new
  // load.
  press("Show\nRewarded Ad");
  EXPECT_EQ(device->Toasts().size(), 1u);
  EXPECT_EQ(Loads(AdKind::Rewarded), rewarded + 1);
  press("Request\nBanner");
  EXPECT_EQ(m->bannerView, nullptr);
  PrefsKeys::RemoveAds.Set(1);
  press("Request\nInterstitial");
  press("Show\nInterstitial");
  EXPECT_EQ(Loads(AdKind::Interstitial), 0);
  // With ads removed, the show request ends before it gets as far as logging that nothing is
  // ready. Rewarded ads are not affected, as the next press shows.
  EXPECT_EQ(Log::Count("Interstitial is not ready yet"), 0);
  press("Request\nRewarded Ad");
  EXPECT_EQ(Loads(AdKind::Rewarded), rewarded + 2);
  press("Show\nZestPoint");
  EXPECT_EQ(Service().GetRecord().secondShowRequests, 1);
}

}  // namespace
}  // namespace hc::test
