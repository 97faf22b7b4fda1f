#include <thread>

#include "ads/AdsFixture.h"
#include "platform/ads/MainThreadQueue.h"

namespace hc::test {
namespace {

using mainads::AdPosition;
using AdManager = AdsFixture;

TEST_F(AdManager, ANewBannerReplacesTheOldOneAndHideThenShowKeepsIt) {
  auto* m = NewManager();
  m->RequestBanner(AdPosition::TopRight);
  uint64_t first = m->bannerView->Id();
  m->RequestBanner(AdPosition::Top);
  EXPECT_EQ(Service().LiveCount(AdKind::Banner), 1);
  EXPECT_NE(m->bannerView->Id(), first);
  EXPECT_EQ(Log::Count("**************Baner Loaded*************"), 2);  // at the request, before any answer
  Report({"main", "banner", "loaded"});
  ASSERT_EQ(Service().Banners().size(), 1u);
  uint64_t shown = Service().Banners()[0].id;
  m->HideBanner();
  EXPECT_TRUE(Service().Banners().empty());
  m->ShowBanner();
  ASSERT_EQ(Service().Banners().size(), 1u);
  EXPECT_EQ(Service().Banners()[0].id, shown);
  EXPECT_EQ(Loads(AdKind::Banner), 2);  // no new load for the show
}

TEST_F(AdManager, HidingTheRectangleDestroysItAndBothViewsShareTheScreen) {
  auto* m = NewManager();
  m->RequestBanner(AdPosition::Top);
  m->RequestRectangle(AdPosition::BottomLeft);
  Report({"main", "banner", "loaded"});
  EXPECT_FALSE(m->isRectangleLoaded);  // only the rectangle's own loaded event sets it
  Report({"main", "rectangle", "loaded"});
  EXPECT_TRUE(m->isRectangleLoaded);
  EXPECT_EQ(Service().Banners().size(), 2u);
  m->HideRectangleAd();
  m->ShowRectangleAd();
  EXPECT_EQ(Service().Banners().size(), 1u);
  EXPECT_EQ(Service().LiveCount(AdKind::Rectangle), 0);
}

// Which operations RemoveAds silences, for the values that matter.
TEST_F(AdManager, RemoveAdsOneSilencesExactlyTheListedOperations) {
  struct Case {
    bool set;
    int value;
    bool silenced;
  };
  for (Case c : {Case{true, 1, true}, Case{true, 2, false}, Case{false, 0, false}}) {
    SCOPED_TRACE(c.set ? "RemoveAds " + std::to_string(c.value) : "RemoveAds absent");
    auto* m = NewManager();
    Report({"second", "sdk", "initialized", "True"});
    if (c.set) PrefsKeys::RemoveAds.Set(c.value);
    else StoredSettings::UseInMemory();
    auto before = Service().GetRecord();
    m->RequestBanner(AdPosition::Top);
    m->RequestRectangle(AdPosition::Top);
    m->RequestInterstitial();
    m->RequestZestpoint();
    m->CreateAndLoadRewardedAd();
    auto after = Service().GetRecord();
    int expected = c.silenced ? 0 : 1;
    EXPECT_EQ(after.loads[0] - before.loads[0], expected);  // banner
    EXPECT_EQ(after.loads[1] - before.loads[1], expected);  // rectangle
    EXPECT_EQ(after.loads[2] - before.loads[2], expected);  // interstitial
    EXPECT_EQ(after.secondCacheRequests - before.secondCacheRequests, expected);
    EXPECT_EQ(after.loads[3] - before.loads[3], 1);  // rewarded always runs
    EXPECT_EQ(m->bannerView == nullptr, c.silenced);
    // Shows: the silenced ones say nothing at all; the second network's show still asks.
    Log::Clear();
    m->ShowInterstitial();
    EXPECT_EQ(Log::Count("Interstitial is not ready yet"), c.silenced ? 0 : 1);
    EXPECT_EQ(Service().GetRecord().loads[2], after.loads[2]);  // a show never starts a load
    // The rewarded ad is the player's own choice: RemoveAds never silences it.
    int toasts = static_cast<int>(device->Toasts().size());
    m->ShowRewardedAd();
    EXPECT_EQ(static_cast<int>(device->Toasts().size()) - toasts, 1);
    EXPECT_EQ(Log::Count("Rewarded ad is not ready yet"), 1);
    m->ShowZestPoint();
    EXPECT_EQ(Service().GetRecord().secondShowRequests - before.secondShowRequests, 1);
    engine.Remove(&m->Owner());
    Frames(1);
    PrefsKeys::RemoveAds.Set(0);
  }
}

TEST_F(AdManager, RemoveAdsLeavesHidesAndDestroysWorking) {
  auto* m = NewManager();
  m->RequestBanner(AdPosition::Top);
  m->RequestInterstitial();
  Report({"main", "banner", "loaded"});
  PrefsKeys::RemoveAds.Set(1);
  m->HideBanner();
  EXPECT_TRUE(Service().Banners().empty());
  m->ShowBanner();  // silenced
  EXPECT_TRUE(Service().Banners().empty());
  PrefsKeys::RemoveAds.Set(0);
  m->RequestRectangle(AdPosition::Top);
  Report({"main", "rectangle", "loaded"});
  m->rectangleAdBannerView->Hide();
  PrefsKeys::RemoveAds.Set(1);
  m->ShowRectangleAd();  // silenced too
  EXPECT_TRUE(Service().Banners().empty());
  m->HideRectangleAd();
  EXPECT_EQ(Service().LiveCount(AdKind::Rectangle), 0);
  m->DestroyInterstitial();
  EXPECT_EQ(Service().LiveCount(AdKind::Interstitial), 0);
}

TEST_F(AdManager, ShowingARewardedAdWithNothingLoadedToastsAndLoadsEachTime) {
  auto* m = NewManager();
  int loads = Loads(AdKind::Rewarded);
  uint64_t first = m->rewardedAd->Id();
  m->ShowRewardedAd();
  uint64_t second = m->rewardedAd->Id();
  m->ShowRewardedAd();
  EXPECT_EQ(device->Toasts(), (std::vector<std::string>(2, "Sorry! no Video is available Right Now Try again Later")));
  EXPECT_EQ(Loads(AdKind::Rewarded) - loads, 2);
  EXPECT_NE(first, second);
  EXPECT_NE(second, m->rewardedAd->Id());
  EXPECT_EQ(Log::Count("Rewarded ad is not ready yet"), 2);
  EXPECT_EQ(Shows(AdKind::Rewarded), 0);
}

TEST_F(AdManager, ALaterManagerRemovesItselfAndTheFirstKeepsItsSubscriptions) {
  auto* first = NewManager();
  auto& ev = secondads::SecondAds::Events();
  EXPECT_EQ(ev.didInitialize.Count(), 1u);
  auto* copy = engine.CreateObject("Ads copy")->AddComponent<AdsPluginScript>();
  Frames(1);
  EXPECT_EQ(AdsPluginScript::Instance(), first);
  EXPECT_EQ(engine.Find("Ads copy"), nullptr);
  (void)copy;
  EXPECT_EQ(ev.didInitialize.Count(), 1u);
  EXPECT_EQ(ev.willDisplayVideo.Count(), 1u);
  EXPECT_EQ(Loads(AdKind::Rewarded), 1);  // the copy took no further part
  Report({"second", "sdk", "initialized", "True"});
  EXPECT_EQ(Log::Count("didInitialize: True"), 1);
  first->Owner().SetActive(false);
  EXPECT_EQ(ev.didInitialize.Count(), 0u);  // disabled: unsubscribed
}

// Every handler's line, as an event from the service produces it.
TEST_F(AdManager, HandlersWriteTheirLinesToTheLetter) {
  auto* m = NewManager();
  m->RequestBanner(AdPosition::Top);
  m->RequestRectangle(AdPosition::Top);
  m->RequestInterstitial();
  struct Case {
    std::vector<std::string> words;
    const char* line;
  };
  const Case cases[] = {
      {{"main", "banner", "loaded"}, "HandleAdLoaded event received"},
      {{"main", "banner", "failed", "No fill"}, "HandleFailedToReceiveAd event received with message: No fill"},
      {{"main", "banner", "opening"}, "HandleAdOpened event received"},
      {{"main", "banner", "closed"}, "HandleAdClosed event received"},
      {{"main", "banner", "left"}, "HandleAdLeftApplication event received"},
      {{"main", "rectangle", "failed", "Timeout"}, "HandleFailedToReceiveAd event received with message: Timeout"},
      {{"main", "rectangle", "loaded"}, "HandleAdLoaded event received"},
      {{"main", "interstitial", "loaded"}, "HandleInterstitialLoaded event received"},
      {{"main", "interstitial", "opening"}, "HandleInterstitialOpened event received"},
      {{"main", "interstitial", "left"}, "HandleInterstitialLeftApplication event received"},
      {{"main", "interstitial", "failed", "No fill"}, "HandleInterstitialFailedToLoad event received with message: No fill"},
      {{"main", "rewarded", "failed", "No fill"}, "HandleRewardedAdFailedToLoad event received with message: No fill"},
      {{"main", "rewarded", "loaded"}, "HandleRewardedAdLoaded event received"},
      {{"main", "rewarded", "opening"}, "HandleRewardedAdOpening event received"},
      {{"main", "rewarded", "earned", "10", "coins"}, "HandleRewardedAdRewarded event received for 10 coins"},
      {{"main", "rewarded", "earned", "2.5", "gems"}, "HandleRewardedAdRewarded event received for 2.5 gems"},
      {{"second", "sdk", "initialized", "False"}, "didInitialize: False"},
      {{"second", "interstitial", "failed", "NoAdFound"}, "didFailToLoadInterstitial: NoAdFound at location Default"},
      {{"second", "interstitial", "dismissed"}, "didDismissInterstitial: Default"},
      {{"second", "interstitial", "closed"}, "didCloseInterstitial: Default"},
      {{"second", "interstitial", "clicked"}, "didClickInterstitial: Default"},
      {{"second", "interstitial", "displayed"}, "didDisplayInterstitial: Default"},
      {{"second", "interstitial", "cached"}, "didCacheInterstitial: Default"},
      {{"second", "interstitial", "display"}, "shouldDisplayInterstitial @Default : True"},
      {{"second", "interstitial", "click-failed", "UriInvalid"}, "didFailToRecordClick: UriInvalid at location: Default"},
      {{"second", "rewarded", "failed", "Internal"}, "didFailToLoadRewardedVideo: Internal at location Default"},
      {{"second", "rewarded", "dismissed"}, "didDismissRewardedVideo: Default"},
      {{"second", "rewarded", "closed"}, "didCloseRewardedVideo: Default"},
      {{"second", "rewarded", "clicked"}, "didClickRewardedVideo: Default"},
      {{"second", "rewarded", "cached"}, "didCacheRewardedVideo: Default"},
      {{"second", "rewarded", "display"}, "shouldDisplayRewardedVideo @Default : True"},
      {{"second", "rewarded", "completed", "25"}, "didCompleteRewardedVideo: reward 25 at location Default"},
      {{"second", "rewarded", "displayed"}, "didDisplayRewardedVideo: Default"},
      {{"second", "sdk", "will-display-video"}, "willDisplayVideo: Default"},
  };
  auto mainLoads = [&] {
    int n = 0;
    for (AdKind k : {AdKind::Banner, AdKind::Rectangle, AdKind::Interstitial, AdKind::Rewarded}) n += Loads(k);
    return n;
  };
  for (const Case& c : cases) {
    Log::Clear();
    int loads = mainLoads();
    Report(c.words);
    EXPECT_EQ(Log::Count(c.line), 1) << c.line;
    // Only a close asks for the next ad; a failed load is not retried.
    EXPECT_EQ(mainLoads(), loads) << c.line;
  }
  Log::Clear();
  Report({"second", "sdk", "click-paused"});
  EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(AdManager, ClosingAnInterstitialRequestsTheNextUnlessAdsAreRemoved) {
  auto* m = NewManager();
  for (int removeAds : {0, 1}) {
    SCOPED_TRACE("RemoveAds " + std::to_string(removeAds));
    PrefsKeys::RemoveAds.Set(0);
    m->RequestInterstitial();
    Report({"main", "interstitial", "loaded"});
    m->ShowInterstitial();
    Frames(1);
    ASSERT_TRUE(Service().Fullscreen().active);
    PrefsKeys::RemoveAds.Set(removeAds);
    int loads = Loads(AdKind::Interstitial);
    Log::Clear();
    Report({"main", "interstitial", "closed"});
    EXPECT_FALSE(Service().Fullscreen().active);
    EXPECT_EQ(Loads(AdKind::Interstitial) - loads, removeAds == 1 ? 0 : 1);
    EXPECT_EQ(Log::Count("HandleInterstitialClosed event received"), 1);
  }
}

// Each way a rewarded ad ends without earning: the next ad is loaded, the
// handler's line follows, and no listener hears of a reward.
TEST_F(AdManager, ARewardedAdThatEndsUnearnedLoadsTheNextAndGrantsNothing) {
  auto* m = NewManager();
  int rewards = 0;
  m->onRewardedAdComplete.Add([&] { ++rewards; });
  struct Case {
    std::vector<std::string> words;
    const char* line;
  };
  const Case cases[] = {
      {{"main", "rewarded", "closed"}, "HandleRewardedAdClosed event received"},
      {{"main", "rewarded", "failed-to-show", "Expired"}, "HandleRewardedAdFailedToShow event received with message: Expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Report({"main", "rewarded", "loaded"});
    m->ShowRewardedAd();
    Frames(1);
    uint64_t shown = m->rewardedAd->Id();
    int loads = Loads(AdKind::Rewarded);
    Log::Clear();
    Report(c.words);
    EXPECT_EQ(Log::Count(c.line), 1);
    EXPECT_EQ(Loads(AdKind::Rewarded) - loads, 1);
    EXPECT_NE(m->rewardedAd->Id(), shown);
  }
  EXPECT_EQ(rewards, 0);
}

// A network may report the close before the reward. The shown ad is replaced
// at its close; its reward must still arrive.
TEST_F(AdManager, AShownRewardedAdEarnsWhicheverOrderTheNetworkReportsIn) {
  for (bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "closed, then earned" : "earned, then closed");
    auto* m = NewManager();
    int rewards = 0;
    m->onRewardedAdComplete.Add([&] { ++rewards; });
    Report({"main", "rewarded", "loaded"});
    m->ShowRewardedAd();
    Frames(1);
    ASSERT_TRUE(Service().Fullscreen().active);
    uint64_t shown = m->rewardedAd->Id();
    if (closedFirst) {
      Report({"main", "rewarded", "closed"});
      EXPECT_NE(m->rewardedAd->Id(), shown);  // replaced at the close
      Report({"main", "rewarded", "earned"});
    } else {
      Report({"main", "rewarded", "earned"});
      Report({"main", "rewarded", "closed"});
    }
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Log::Count("HandleRewardedAdRewarded event received for 10 coins"), 1);
    // Only the last shown one is kept: a second round lets the first go.
    Report({"main", "rewarded", "loaded"});
    m->ShowRewardedAd();
    Frames(1);
    Report({"main", "rewarded", "closed"});
    EXPECT_EQ(Service().LiveCount(AdKind::Rewarded), 2);
    engine.Remove(&m->Owner());
    Frames(1);
    Log::Clear();
  }
}

TEST_F(AdManager, ASecondNetworkFailureAsksAgainWhileAdsAreOn) {
  auto* m = NewManager();
  Report({"second", "sdk", "initialized", "True"});
  int before = Service().GetRecord().secondCacheRequests;
  Report({"second", "interstitial", "failed", "NetworkFailure"});
  EXPECT_EQ(Service().GetRecord().secondCacheRequests - before, 1);
  PrefsKeys::RemoveAds.Set(1);
  Report({"second", "interstitial", "closed"});
  EXPECT_EQ(Service().GetRecord().secondCacheRequests - before, 1);
  (void)m;
}

// A second network that never fills, configured to answer at once: the
// manager asks again on each failure, but the service answers no sooner than
// its minimum latency, so a second of play sees a handful of requests, not one
// a frame.
class FailingSecondNetwork : public AdsFixture {
 protected:
  static AdServiceConfig Config() {
    AdServiceConfig c;
    std::string error;
    EXPECT_TRUE(ParseAdServiceConfig(R"({"second": {"initializeAfter": 0, "interstitial": {"fill": "never", "latency": 0}}})",
                                     c, error)) << error;
    return c;
  }
  FailingSecondNetwork() : AdsFixture(Config()) {}
};

TEST_F(FailingSecondNetwork, IsNotAskedEveryFrame) {
  auto* m = NewManager();
  Frames(2);  // initialized
  m->RequestZestpoint();
  Frames(60);
  const int asked = Service().GetRecord().secondCacheRequests;
  EXPECT_GE(asked, 3);   // the rule stands: it asks again
  EXPECT_LE(asked, 10);  // a few times a second, not sixty
}

TEST_F(AdManager, RequestZestpointSetsTheSecondSdkUpUntilItIsInitialized) {
  auto* m = NewManager();
  m->RequestZestpoint();
  EXPECT_EQ(Log::Count("Is Initialized: False"), 1);
  auto r = Service().GetRecord();
  EXPECT_TRUE(r.secondAutoCache);
  EXPECT_EQ(r.secondConsent, secondads::DataUseConsent::YesBehavioral);
  EXPECT_EQ(r.secondCacheRequests, 0);
  Report({"second", "sdk", "initialized", "True"});
  m->RequestZestpoint();
  EXPECT_EQ(Service().GetRecord().secondCacheRequests, 1);
}

// The reward reaches whoever listens when it is reported, in the order they
// were added; a reward with no listener still writes its line.
TEST_F(AdManager, TheRewardEventReachesTheListenersOfThatMomentInOrder) {
  auto* m = NewManager();
  std::vector<std::string> calls;
  Report({"main", "rewarded", "earned"});
  EXPECT_EQ(Log::Count("HandleRewardedAdRewarded event received for 10 coins"), 1);
  auto a = m->onRewardedAdComplete.Add([&] { calls.push_back("a"); });
  m->onRewardedAdComplete.Add([&] {
    calls.push_back("b");
    m->onRewardedAdComplete.Add([&] { calls.push_back("late"); });
  });
  Report({"main", "rewarded", "earned"});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  m->onRewardedAdComplete.Remove(a);
  calls.clear();
  Report({"main", "rewarded", "earned"});
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "late"}));
}

// The service raises events on its own thread; the handlers and the reward
// listeners must see them on the main thread only. Without the hand-over the
// listener would run on the service thread and this test (and the thread
// sanitizer, over the coin counter) would catch it.
TEST_F(AdManager, EventsFromTheServiceThreadReachHandlersOnTheMainThread) {
  auto* m = NewManager();
  std::thread::id raisedOn, listenerOn;
  int coins = 0;
  m->rewardedAd->OnUserEarnedReward().Add([&](const mainads::Reward&) { raisedOn = std::this_thread::get_id(); });
  m->onRewardedAdComplete.Add([&] {
    listenerOn = std::this_thread::get_id();
    coins += 100;
  });
  Report({"main", "rewarded", "loaded"});
  m->ShowRewardedAd();
  // Five seconds of video at 60 frames a second earn the reward.
  Frames(6 * 60);
  EXPECT_EQ(raisedOn, Service().ThreadId());
  EXPECT_NE(raisedOn, std::this_thread::get_id());
  EXPECT_EQ(listenerOn, std::this_thread::get_id());
  EXPECT_EQ(coins, 100);
}

TEST_F(AdManager, AnEventHandedOverAfterTheManagerWasRemovedIsDropped) {
  auto* m = NewManager();
  ASSERT_EQ(Service().Report({"main", "rewarded", "loaded"}), "");
  Service().AdvanceTo(engine.TimeData().unscaledTime + 1);  // raised, handed over, not yet run
  engine.Remove(&m->Owner());
  Frames(2);
  EXPECT_EQ(Log::Count("HandleRewardedAdLoaded event received"), 0);
  EXPECT_EQ(AdsPluginScript::Instance(), nullptr);
}

}  // namespace
}  // namespace hc::test
