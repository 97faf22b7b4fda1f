/*
 * Drives the simulated ad service by hand: a test parses JSON into an AdServiceConfig, builds the
 * service from it, loads or shows ads, then moves the clock with AdvanceTo and looks at what
 * happened. The ad objects are not handed the service, so it is constructed before them and, being
 * an earlier local, destroyed after them. Callbacks run on the service's thread, and the tests
 * read plain vectors and ints straight after AdvanceTo, which relies on it returning only once due
 * callbacks have finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/core/Log.h"

namespace hc {
namespace {

// Each case holds one fault, and the whole message is compared, not just a part. The message is
// the label passed as the last argument, then the dotted path to the field, with a zero-based
// index inside lists: in ["Timeout", 3] the number is failures[1].
TEST(AdServiceConfig, BadConfigurationsNameTheFieldAtFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"[1]", "ads.json: expected a JSON object"},
      {"{", "ads.json: expected a JSON object"},
      {R"({"main": {"banner": {"fill": "sometimes"}}})",
       "ads.json: main.banner.fill: expected \"always\", \"never\", \"manual\" or a probability from 0 to 1"},
      {R"({"main": {"native": {"fill": 1.5}}})", "ads.json: main.native.fill: expected a number from 0 to 1"},
      {R"({"second": {"interstitial": {"latency": -1}}})",
       "ads.json: second.interstitial.latency: expected a number from 0 to 60"},
      {R"({"main": {"rewarded": {"failures": []}}})",
       "ads.json: main.rewarded.failures: expected a non-empty list of strings"},
      {R"({"main": {"rewarded": {"failures": ["Timeout", 3]}}})", "ads.json: main.rewarded.failures[1]: expected a string"},
      {R"({"main": {"rewarded": {"duration": 0}}})", "ads.json: main.rewarded.duration: expected a number from 0.1 to 120"},
      {R"({"main": {"catalogue": []}})", "ads.json: main.catalogue: expected a non-empty list"},
      {R"({"main": {"catalogue": [{"headline": 3}]}})", "ads.json: main.catalogue[0].headline: expected a string"},
      {R"({"main": {"catalogue": [{"color": [1, 0]}]}})",
       "ads.json: main.catalogue[0].color: expected three numbers from 0 to 1"},
      {R"({"second": 4})", "ads.json: second: expected an object"},
      {R"({"seed": -4})", "ads.json: seed: expected a whole number of 0 or more"},
      {R"({"minLatency": "soon"})", "ads.json: minLatency: expected a number from 0 to 60"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an error left by the previous one cannot satisfy the comparison.
    AdServiceConfig config;
    std::string error;
    EXPECT_FALSE(ParseAdServiceConfig(c.text, config, error, "ads.json")) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// A config file that cannot be used must not be half applied. The bad file sets a valid minLatency
// of 0 and a valid fill of "never" before its latency of 99, which is over the limit of 60, yet
// the result must still have the default minLatency and fill every interstitial.
TEST(AdServiceConfig, AMissingOrBadFileIsOneErrorAndTheDefaults) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const std::filesystem::path bad = 
      std::filesystem::temp_directory_path() / ("hc_bad_ads_config_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded below.
  std::ofstream(bad) << R"({"minLatency": 0, "main": {"interstitial": {"fill": "never", "latency": 99}}})";
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/ads.json", "ads config '/nonexistent/ads.json' cannot be read (No such file or directory); every ad fills after half a second"},
      {bad.string(), bad.string() + ": main.interstitial.latency: expected a number from 0 to 60; every ad fills after half a second"},
  };
  Log::SetEcho(false);
  for (const auto& [file, line] : cases) {
    Log::Clear();
    AdServiceConfig c = LoadAdServiceConfig(file);
    // Must be an ASSERT, since the next line indexes the first entry and would read past an empty
    // list.
    ASSERT_EQ(Log::Entries().size(), 1u) << file;
    EXPECT_EQ(Log::Entries()[0].line, line);
    EXPECT_EQ(c.Kind(AdKind::Interstitial).fill, FillMode::Always);
    EXPECT_EQ(c.minLatency, AdServiceConfig{}.minLatency);
    EXPECT_FALSE(c.catalogue.empty());
  }
  std::filesystem::remove(bad);
}

// Loads answer after their latency, from the service's own thread, with the
// configured failure messages in turn.
TEST(SimulatedAdService, AnswersAfterTheLatencyFromItsOwnThread) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(
      R"({"minLatency": 0, "main": {"interstitial": {"latency": 1}, "banner": {"fill": "never", "latency": 0, "failures": ["A", "B"]}}})",
      c, error));
  SimulatedAdService s(c);
  mainads::InterstitialAd ad("unit");
  // Atomic because the callback increments it on the service's thread while the test reads it
  // here.
  std::atomic<int> loaded{0};
  std::thread::id on;
  ad.OnAdLoaded().Add([&] {
    on = std::this_thread::get_id();
    ++loaded;
  });
  // The load is made at time 0 with a latency of 1, so it is still pending at 0.5 and answered at
  // exactly 1.0; the due time itself counts as reached.
  ad.LoadAd(mainads::AdRequest::Builder().AddTestDevice("T").Build());
  s.AdvanceTo(0.5);
  EXPECT_EQ(loaded, 0);
  s.AdvanceTo(1.0);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(on, s.ThreadId());
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_EQ(s.GetRecord().lastTestDevices, std::vector<std::string>{"T"});

  mainads::BannerView banner("unit", mainads::AdSize::Banner, mainads::AdPosition::Top);
  std::vector<std::string> failures;
  banner.OnAdFailedToLoad().Add([&](const mainads::AdFailedToLoadEventArgs& a) { failures.push_back(a.Message); });
  // The clock already stands at 1.0, so these calls do not move it, but with a latency of 0 each
  // one still delivers the pending answer. Three failures over the two configured messages show
  // the list wrapping round to "A".
  for (int i = 0; i < 3; ++i) {
    banner.LoadAd(mainads::AdRequest::Builder().Build());
    s.AdvanceTo(1.0);
  }
  EXPECT_EQ(failures, (std::vector<std::string>{"A", "B", "A"}));
}

TEST(SimulatedAdService, ASeededProbabilityFillsTheSameWayEveryRun) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(R"({"seed": 3, "minLatency": 0, "main": {"interstitial": {"fill": 0.5, "latency": 0}}})", c, error));
  // Builds a new service from the same config each time, so the random sequence starts again from
  // the seed. A new ad per pass means IsLoaded reflects that one load and not an earlier fill.
  auto run = [&] {
    SimulatedAdService s(c);
    std::string fills;
    for (int i = 0; i < 16; ++i) {
      mainads::InterstitialAd ad("unit");
      ad.LoadAd(mainads::AdRequest::Builder().Build());
      s.AdvanceTo(i);
      fills += ad.IsLoaded() ? '1' : '0';
    }
    return fills;
  };
  std::string first = run();
  EXPECT_EQ(first, run());
  // Without these two checks a service that filled every request, or none, would also pass the
  // comparison above.
  EXPECT_NE(first.find('1'), std::string::npos);
  EXPECT_NE(first.find('0'), std::string::npos);
}

// Timeline: shown at 0, close refused at 1 because closeDelay is 2, reward at the end of the 5
// second video, close accepted at 5 and seen by 5.1. The order of events matters as much as their
// number: the reward has to come before the close.
TEST(SimulatedAdService, ARewardedVideoEarnsAtTheEndAndClosesOnlyAfterItsDelay) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(
      R"({"minLatency": 0, "main": {"closeDelay": 2, "rewarded": {"latency": 0, "duration": 5, "rewardAmount": 10}}})", c, error));
  SimulatedAdService s(c);
  mainads::RewardedAd ad("unit");
  std::vector<std::string> events;
  ad.OnAdOpening().Add([&] { events.push_back("opening"); });
  // The config sets only the reward amount, so the type "coins" checked below comes from the
  // defaults.
  ad.OnUserEarnedReward().Add([&](const mainads::Reward& r) { events.push_back("earned " + r.Type); });
  ad.OnAdClosed().Add([&] { events.push_back("closed"); });
  ad.LoadAd(mainads::AdRequest::Builder().Build());
  s.AdvanceTo(0);
  ad.Show();
  s.AdvanceTo(1);
  EXPECT_TRUE(s.Fullscreen().active);
  s.CloseFullscreen();  // too early: the close box is not there yet
  s.AdvanceTo(1.5);
  EXPECT_TRUE(s.Fullscreen().active);
  s.AdvanceTo(5);
  s.CloseFullscreen();
  s.AdvanceTo(5.1);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "earned coins", "closed"}));
  // Showing uses the ad up; another show needs a new load.
  EXPECT_FALSE(ad.IsLoaded());
}

// The network's cap: an interstitial shown within a minute of the last one
// shows nothing and stays loaded, and the same show after the minute works.
// A scenario can lift the cap.
TEST(SimulatedAdService, InterstitialsAreCappedAtTheConfiguredInterval) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(
      R"({"minLatency": 0, "main": {"closeDelay": 0, "interstitial": {"latency": 0, "minInterval": 60}}})", c, error));
  EXPECT_EQ(c.Kind(AdKind::Interstitial).minInterval, 60);
  EXPECT_EQ(c.Kind(AdKind::Rewarded).minInterval, 0);
  SimulatedAdService s(c);
  mainads::InterstitialAd ad("unit");
  int opened = 0;
  ad.OnAdOpening().Add([&] { ++opened; });
  // Loads, shows at the given time, looks 0.1 s later and is finished at 0.2 s, returning whether
  // anything was on screen. Calls must be given rising times that leave this gap.
  auto showAndClose = [&](double at) {
    ad.LoadAd(mainads::AdRequest::Builder().Build());
    s.AdvanceTo(at);
    ad.Show();
    s.AdvanceTo(at + 0.1);
    const bool shown = s.Fullscreen().active;
    s.CloseFullscreen();
    s.AdvanceTo(at + 0.2);
    return shown;
  };
  EXPECT_TRUE(showAndClose(0));
  EXPECT_FALSE(showAndClose(10));  // an alt-tab and resume soon after costs none
  EXPECT_TRUE(ad.IsLoaded());      // and the ad keeps for later
  // Refused shows do not restart the interval. It runs from the show at 0, so 59.8 is still too
  // soon while 60.5 works, although that is only 0.7 s after this refusal.
  EXPECT_FALSE(showAndClose(59.8));
  EXPECT_TRUE(showAndClose(60.5));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(s.GetRecord().capped[static_cast<int>(AdKind::Interstitial)], 2);
  EXPECT_EQ(s.Report({"min-interval", "0"}), "");
  // Just half a second after the show at 60.5, so it can only succeed because the interval is now
  // 0.
  EXPECT_TRUE(showAndClose(61));
  EXPECT_EQ(s.Report({"min-interval", "-1"}), "ad min-interval SECONDS");
}

TEST(SimulatedAdService, ReportedEventsNeedAKnownKindAndAnObject) {
  SimulatedAdService s(AdServiceConfig{});
  EXPECT_EQ(s.Report({"main", "interstitial", "loaded"}), "no main-network interstitial exists to report 'loaded'");
  // No native ad exists here either, yet the answer lists the allowed events, so the event name is
  // checked before the object is looked for. The unknown error name below is likewise reported
  // ahead of the absent interstitial.
  EXPECT_EQ(s.Report({"main", "native", "opening"}), "a main native reports one of: loaded, failed");
  EXPECT_NE(s.Report({"third", "banner", "loaded"}), "");
  EXPECT_EQ(s.Report({"second", "interstitial", "failed", "Oops"}), "unknown impression error 'Oops'");
  EXPECT_EQ(s.Report({"second", "sdk", "initialized", "True"}), "");
}

}  // namespace
}  // namespace hc
