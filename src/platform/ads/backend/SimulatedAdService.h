#pragma once
// The local simulated ad service behind both SDK stand-ins. It answers loads
// according to its configuration (fill mode, latency, failure messages),
// presents full-screen ads and keeps banners on screen, and raises every SDK
// event on its own thread, as a real SDK would.
//
// Its clock is the frame loop's real time, pushed by AdvanceTo from the main
// thread, which waits until every job due by then has run on the service
// thread. Events therefore still arrive from a foreign thread, but a run with
// the same configuration and frame times gives the same events on the same
// frames: scenarios stay deterministic.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdServiceConfig.h"
#include "platform/ads/MainAdsSdk.h"
#include "platform/ads/SecondAdsSdk.h"

namespace hc {

namespace mainads {
// What the SDK objects share with the service thread. The flags are guarded
// by the service's mutex; the events lock themselves.
struct AdState {
  uint64_t id = 0;
  AdKind kind = AdKind::Banner;
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool loaded = false, destroyed = false, hidden = false;
  int creative = -1;  // catalogue entry of the loaded ad
  int pendingLoads = 0;
  AdEvent<> onLoaded, onOpening, onClosed, onLeaving;
  AdEvent<const AdFailedToLoadEventArgs&> onFailedToLoad;
  AdEvent<const AdErrorEventArgs&> onRewardedFailedToLoad, onFailedToShow;
  AdEvent<const Reward&> onEarned;
  AdEvent<const UnifiedNativeAdEventArgs&> onNativeLoaded;
};
}  // namespace mainads

class SimulatedAdService {
 public:
  explicit SimulatedAdService(AdServiceConfig config);
  ~SimulatedAdService();
  SimulatedAdService(const SimulatedAdService&) = delete;
  SimulatedAdService& operator=(const SimulatedAdService&) = delete;

  // The service of the running game, or nullptr.
  static SimulatedAdService* Current();
  const AdServiceConfig& Config() const { return config_; }

  // --- clock and thread ---
  // Main thread: moves the clock to `now` (seconds of real time) and returns
  // once every job due by then has run on the service thread.
  void AdvanceTo(double now);
  double Now() const;
  // Any thread: runs `job` on the service thread `delay` seconds from now.
  void Schedule(double delay, std::function<void()> job);
  std::thread::id ThreadId() const { return thread_.get_id(); }

  // --- the main network, for the SDK objects ---
  std::shared_ptr<mainads::AdState> Create(AdKind kind, std::string unit, mainads::AdSize size = {},
                                           mainads::AdPosition position = mainads::AdPosition::Top);
  void Load(const std::shared_ptr<mainads::AdState>& ad, const mainads::AdRequest& request);
  void Show(const std::shared_ptr<mainads::AdState>& ad);
  void SetHidden(const std::shared_ptr<mainads::AdState>& ad, bool hidden);
  void Destroy(const std::shared_ptr<mainads::AdState>& ad);
  bool IsLoaded(const std::shared_ptr<mainads::AdState>& ad) const;

  // --- the second network, for SecondAds ---
  bool SecondInitialized() const;
  void SecondSetAutoCache(bool on);
  void SecondSetConsent(secondads::DataUseConsent consent);
  void SecondCache(const secondads::AdLocation& location);
  void SecondShow(const secondads::AdLocation& location);
  bool SecondHasInterstitial(const secondads::AdLocation& location) const;

  // --- what is on screen (main thread reads; the presenter draws it) ---
  struct BannerOnScreen {
    uint64_t id;
    AdKind kind;  // Banner or Rectangle
    mainads::AdSize size;
    mainads::AdPosition position;
    int creative;
  };
  struct FullscreenOnScreen {
    bool active = false;
    AdKind kind = AdKind::Interstitial;  // Interstitial, Rewarded or SecondInterstitial
    double elapsed = 0;                  // seconds on screen
    double closeDelay = 0;               // seconds before it may be closed
    double duration = 0;                 // rewarded: seconds of video
    bool earned = false;                 // rewarded: reward reported
    int creative = 0;
  };
  std::vector<BannerOnScreen> Banners() const;
  // The generated pictures of a catalogue entry; fixed for the service's life.
  std::shared_ptr<const Texture> CreativeIcon(int creative) const {
    return icons_[static_cast<size_t>(creative) % icons_.size()];
  }
  std::shared_ptr<const Texture> AdChoicesLogo() const { return adChoices_; }
  FullscreenOnScreen Fullscreen() const;
  // The player's actions on the presentations.
  void CloseFullscreen();   // honoured once the close delay has passed
  void ClickFullscreen();   // a tap on the ad itself: the app is left
  void ClickBanner(uint64_t id);
  void ClickNative(int creative);

  // --- scenarios and tests ---
  // Makes the service report an event: words as after "ad" in a scenario
  // ("main", "interstitial", "failed", "No fill"). Empty on success, otherwise
  // what is wrong with the words.
  std::string Report(const std::vector<std::string>& words);
  struct Record {
    int loads[kAdKindCount] = {};        // load requests per kind
    int shows[kAdKindCount] = {};        // show requests per kind
    int capped[kAdKindCount] = {};       // of those, shows refused by the kind's minInterval
    std::vector<std::string> lastTestDevices;  // of the last main-network request
    int secondCacheRequests = 0;
    int secondShowRequests = 0;
    bool secondAutoCache = false;
    secondads::DataUseConsent secondConsent = secondads::DataUseConsent::Unknown;
  };
  Record GetRecord() const;
  // Sets a kind's minInterval (seconds between two showings) from now on.
  void SetMinInterval(AdKind kind, double seconds);
  // Live main-network objects of a kind (not destroyed).
  int LiveCount(AdKind kind) const;

 private:
  struct Job {
    double due;
    uint64_t seq;
    std::function<void()> run;
  };
  void Run();
  // m_ held by `lock`: pops the earliest job and runs it with m_ released.
  void RunFront(std::unique_lock<std::mutex>& lock);
  double Clock() const;  // m_ held: the due time of the running job, else the frame's
  void Deliver(const std::shared_ptr<mainads::AdState>& ad, bool fill, const std::string& message);
  bool Decide(AdKind kind, std::string& message);
  void EndFullscreen(bool clicked);
  void SecondAnswer(const secondads::AdLocation& location);
  std::shared_ptr<mainads::AdState> Target(AdKind kind, bool forLoad);
  std::shared_ptr<const Texture> Icon(int creative);

  AdServiceConfig config_;
  mutable std::mutex m_;
  std::condition_variable wake_, idle_;
  std::vector<Job> jobs_;  // heap on (due, seq)
  uint64_t seq_ = 0;
  double now_ = 0;
  double jobNow_ = 0;
  std::thread::id serviceId_;  // set by the service thread under m_  // service thread: the due time of the job it runs
  bool busy_ = false, stop_ = false;
  std::thread thread_;

  std::mt19937_64 rng_;
  uint64_t nextId_ = 1;
  int failureTurn_[kAdKindCount] = {};
  double lastShown_[kAdKindCount];  // service-clock seconds of each kind's last showing
  int nextCreative_ = 0;
  std::vector<std::weak_ptr<mainads::AdState>> ads_;     // every main-network object, creation order
  std::deque<std::weak_ptr<mainads::AdState>> manual_[kAdKindCount];  // loads waiting for a scenario
  Record record_;
  struct Full {
    std::shared_ptr<mainads::AdState> ad;  // null for the second network
    FullscreenOnScreen view;
    double start = 0;
    secondads::AdLocation location;
  } full_;
  // The rewarded ad last put on screen: what a scenario's later "earned" or
  // "closed" is about, even once the game made a newer one.
  std::shared_ptr<mainads::AdState> lastShownRewarded_;
  bool secondInit_ = false;
  std::map<std::string, int> secondState_;  // location -> 1 caching, 2 cached
  std::vector<std::shared_ptr<const Texture>> icons_;
  std::shared_ptr<const Texture> adChoices_;
};

}  // namespace hc
