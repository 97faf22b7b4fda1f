#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ads/MainThreadQueue.h"
#include "platform/ads/backend/SimulatedAdService.h"

// Stress of the hand-over from SDK threads to the main thread. Under the
// ThreadSanitizer build (preset tsan) these also show that nothing the
// threads share is touched without the lock.
namespace hc {
namespace {

// Posts from several threads at once while the main thread drains: every job
// runs once, on the main thread, each thread's jobs in the order posted, and a
// job posted while draining waits for the next drain.
TEST(MainThreadQueue, ManyThreadsPostWhileTheMainThreadDrains) {
  constexpr int kThreads = 4, kJobs = 5000;
  MainThreadQueue q;
  const auto mainId = std::this_thread::get_id();
  std::vector<int> next(kThreads, 0);  // main thread only
  std::atomic<bool> offMain{false}, outOfOrder{false};
  int ran = 0, reposted = 0;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i)
        q.Post([&, t, i] {
          if (std::this_thread::get_id() != mainId) offMain = true;
          if (next[t] != i) outOfOrder = true;
          next[t] = i + 1;
          ++ran;
          if (i % 1000 == 0) q.Post([&] { ++reposted; });
        });
    });
  while (ran < kThreads * kJobs) {
    const int before = reposted;
    const size_t drained = q.Drain();
    EXPECT_LE(reposted - before, static_cast<int>(drained));
    std::this_thread::yield();
  }
  for (auto& p : producers) p.join();
  q.Drain();
  EXPECT_FALSE(offMain);
  EXPECT_FALSE(outOfOrder);
  EXPECT_EQ(ran, kThreads * kJobs);
  EXPECT_EQ(reposted, kThreads * kJobs / 1000);
}

// The ad service raises events on its thread while the main thread adds and
// removes handlers, destroys ads with answers on the way and drains what the
// handlers handed over, as the game does every frame.
TEST(MainThreadQueue, AdEventsHandedOverWhileAdsComeAndGo) {
  AdServiceConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdServiceConfig(R"({"main": {"interstitial": {"latency": 0.01}}})", c, error)) << error;
  SimulatedAdService s(c);
  MainThreadQueue q;
  int handled = 0;  // main thread only
  std::atomic<int> raised{0};
  std::vector<std::unique_ptr<mainads::InterstitialAd>> ads;
  double now = 0;
  for (int frame = 0; frame < 600; ++frame) {
    auto ad = std::make_unique<mainads::InterstitialAd>("unit");
    ad->OnAdLoaded().Add([&] {
      ++raised;
      q.Post([&] { ++handled; });
    });
    ad->LoadAd(mainads::AdRequest::Builder().Build());
    ads.push_back(std::move(ad));
    // Some ads go before their answer, some after; handlers come and go.
    if (frame % 3 == 0) ads.erase(ads.begin());
    if (frame % 5 == 0 && !ads.empty()) ads.back()->OnAdLoaded().Add([] {});
    now += 1.0 / 120;
    s.AdvanceTo(now);
    q.Drain();
  }
  s.AdvanceTo(now + 1);
  q.Drain();
  EXPECT_GT(raised.load(), 300);
  EXPECT_EQ(handled, raised.load()) << "every raised event was handed over and run once";
}

}  // namespace
}  // namespace hc
