/*
 * Simulates two ad networks with a heap of timed jobs and a clock that moves only when AdvanceTo
 * is called. Loads, shows, taps and closes become jobs, which run in due order on the service
 * thread, or inside AdvanceTo in the browser build. Shared state is guarded by m_, and events are
 * raised after it is released, so a handler may call straight back into the service. Both networks
 * share the single full-screen slot full_, so one ad at a time can hold the screen. A load sets an
 * ad's loaded flag, and showing a full-screen ad uses it up.
 */
#include "platform/ads/backend/SimulatedAdService.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

#include "platform/ads/AdPictures.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace hc {

using mainads::AdPosition;
using mainads::AdSize;
using mainads::AdRequest;
using mainads::AdFailedToLoadEventArgs;
using mainads::AdErrorEventArgs;
using mainads::Reward;
using mainads::AdState;
using mainads::UnifiedNativeAd;
using mainads::UnifiedNativeAdEventArgs;
using secondads::AdLocation;
using secondads::ImpressionError;

namespace {
std::atomic<SimulatedAdService*> g_current{nullptr};

// The standard heap keeps its largest element in front, so ordering by later puts the earliest job
// there. Equal due times fall back to the sequence number: jobs due together run in the order they
// were scheduled.
bool Later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

#ifdef __EMSCRIPTEN__
// The browser build has no threads (they need a cross-origin isolated page
// and a worker per thread): the due jobs run on the main thread inside
// AdvanceTo, in the same order and on the same clock, so every event still
// comes on the same frame as on the desktop.
constexpr bool kServiceThread = false;
#else
constexpr bool kServiceThread = true;
#endif

}  // namespace

SimulatedAdService::SimulatedAdService(AdServiceConfig config) : config_(std::move(config)), rng_(config_.seed) {
  // Minus infinity makes the time since the last show infinite, so the first show of a kind is
  // never capped.
  for (double& t : lastShown_) t = -std::numeric_limits<double>::infinity();
  // Creative numbers are taken modulo the catalogue's size, so it must hold at least one entry.
  if (config_.catalogue.empty()) config_.catalogue.push_back({"Housecat Havoc", "Play now!", "Housecat", "Free"});
  // One icon per entry in the same order, because Deliver uses one index for both.
  for (auto& c : config_.catalogue) icons_.push_back(MakeAdIcon(c.color));
  adChoices_ = MakeAdChoicesLogo();
  // Started after the catalogue and icons are filled, since jobs read those without the lock.
  if (kServiceThread) thread_ = std::thread([this] { Run(); });
  g_current = this;
  // A negative delay means the second network never initializes.
  if (config_.secondInitializeAfter >= 0)
    Schedule(config_.secondInitializeAfter, [this] {
      {
        std::lock_guard lock(m_);
        secondInit_ = true;
      }
      secondads::SecondAds::Events().didInitialize.Raise(true);
    });
}

SimulatedAdService::~SimulatedAdService() {
  SimulatedAdService* self = this;
  // Clears the pointer only if it still names this service; a newer one that has taken its place
  // stays current.
  g_current.compare_exchange_strong(self, nullptr);
  {
    std::lock_guard lock(m_);
    // Set under the lock so the service thread cannot miss it between testing its condition and
    // going to sleep. A running job finishes, queued ones are dropped, and the join keeps the
    // members alive until the thread has ended.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

SimulatedAdService* SimulatedAdService::Current() { return g_current; }

// --- clock and thread --------------------------------------------------------

void SimulatedAdService::Run() {
  std::unique_lock lock(m_);
  // Lets Clock tell calls made by a job from calls made by other threads.
  serviceId_ = std::this_thread::get_id();
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (!jobs_.empty() && jobs_.front().due <= now_); });
    if (stop_) return;
    RunFront(lock);
    // Signalled after each job so that AdvanceTo can test again whether anything due is left.
    idle_.notify_all();
  }
}

// Needs the lock held and a job in the heap, and returns with the lock held again. The job itself
// runs unlocked because jobs take m_ themselves; busy_ meanwhile shows that an empty heap does not
// yet mean the work is done.
void SimulatedAdService::RunFront(std::unique_lock<std::mutex>& lock) {
  std::pop_heap(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return Later(a, b); });
  Job job = std::move(jobs_.back());
  jobs_.pop_back();
  busy_ = true;
  jobNow_ = job.due;
  lock.unlock();
  job.run();
  lock.lock();
  busy_ = false;
}

// Returns once every job due by then has run, including those that jobs add within the same time.
// Must not be called from an event handler on the service thread: it would wait for the very job
// it is running in.
void SimulatedAdService::AdvanceTo(double now) {
  std::unique_lock lock(m_);
  // The clock never runs backwards; an earlier time leaves it where it is.
  now_ = std::max(now_, now);
  if (!kServiceThread) {
    while (!stop_ && !jobs_.empty() && jobs_.front().due <= now_) RunFront(lock);
    return;
  }
  wake_.notify_all();
  idle_.wait(lock, [&] { return stop_ || (!busy_ && (jobs_.empty() || jobs_.front().due > now_)); });
}

double SimulatedAdService::Now() const {
  std::lock_guard lock(m_);
  return now_;
}

// A job sees the time it was due, not the frame's time that released it: a
// video that starts at 0 earns at its length whichever frame lets it run, and
// a later frame rate does not move what the service reports.
double SimulatedAdService::Clock() const {
  // Call with m_ held. Without a service thread, busy_ is what tells that a job is asking.
  if (!kServiceThread) return busy_ ? jobNow_ : now_;
  return std::this_thread::get_id() == serviceId_ ? jobNow_ : now_;
}

// Takes m_ itself, so no caller may hold it. A negative delay counts as 0.
void SimulatedAdService::Schedule(double delay, std::function<void()> job) {
  {
    std::lock_guard lock(m_);
    // Inside a job the delay counts from that job's due time: one due at 3.0 that asks for 5 more
    // gets 8.0, even if the frame that released it came at 3.016.
    jobs_.push_back({Clock() + std::max(0.0, delay), ++seq_, std::move(job)});
    std::push_heap(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return Later(a, b); });
  }
  wake_.notify_all();
}

// --- loads -------------------------------------------------------------------

std::shared_ptr<AdState> SimulatedAdService::Create(AdKind kind, std::string unit, AdSize size, AdPosition position) {
  auto ad = std::make_shared<AdState>();
  ad->kind = kind;
  ad->unit = std::move(unit);
  ad->size = size;
  ad->position = position;
  std::lock_guard lock(m_);
  ad->id = nextId_++;
  // The list holds weak references, so it does not keep an ad alive; entries whose ad is gone are
  // swept out whenever a new one is made.
  std::erase_if(ads_, [](auto& w) { return w.expired(); });
  ads_.push_back(ad);
  return ad;
}

bool SimulatedAdService::Decide(AdKind kind, std::string& message) {
  // Called with m_ held.
  const AdKindConfig& k = config_.Kind(kind);
  // Draws a random number only in Probability mode. The generator is seeded from the
  // configuration, so the same calls in the same order give the same outcomes.
  bool fill = k.fill == FillMode::Always ||
              (k.fill == FillMode::Probability && Random::UnitDouble(rng_()) < k.probability);
  if (!fill) {
    // Each kind steps through its own list of failures: with two messages they alternate.
    int& turn = failureTurn_[static_cast<int>(kind)];
    message = k.failures[turn++ % k.failures.size()];
  }
  return fill;
}

void SimulatedAdService::Load(const std::shared_ptr<AdState>& ad, const AdRequest& request) {
  // Decided at the request, so the latency counts from the moment of asking.
  std::string message;
  bool fill;
  double latency;
  {
    std::lock_guard lock(m_);
    // Counted before the destroyed check, so a request on a destroyed ad still shows in the
    // record.
    ++record_.loads[static_cast<int>(ad->kind)];
    record_.lastTestDevices = request.TestDevices();
    if (ad->destroyed) return;
    ++ad->pendingLoads;
    // In manual mode the load is only queued; no outcome is chosen and no timer starts here.
    if (config_.Kind(ad->kind).fill == FillMode::Manual) {
      manual_[static_cast<int>(ad->kind)].push_back(ad);
      return;
    }
    fill = Decide(ad->kind, message);
    latency = std::max(config_.Kind(ad->kind).latency, config_.minLatency);
  }
  // The job shares ownership of the state, which therefore outlives its handle until delivery.
  Schedule(latency, [this, ad, fill, message] { Deliver(ad, fill, message); });
}

void SimulatedAdService::Deliver(const std::shared_ptr<AdState>& ad, bool fill, const std::string& message) {
  int creative;
  {
    std::lock_guard lock(m_);
    if (ad->pendingLoads > 0) --ad->pendingLoads;
    // An ad destroyed while its load was under way raises nothing.
    if (ad->destroyed) return;
    if (fill) {
      // Goes round the catalogue: with three entries 0, 1, 2, 0. The second network's
      // interstitials advance the same counter.
      creative = nextCreative_++ % static_cast<int>(config_.catalogue.size());
      ad->loaded = true;
      ad->creative = creative;
    }
  }
  if (!fill) {
    if (ad->kind == AdKind::Rewarded) ad->onRewardedFailedToLoad.Raise(AdErrorEventArgs{message});
    else ad->onFailedToLoad.Raise(AdFailedToLoadEventArgs{message});
    return;
  }
  // A native ad is handed over as a new object through its own event; onLoaded is not raised for
  // it.
  if (ad->kind == AdKind::Native) {
    const NativeCreative& c = config_.catalogue[creative];
    auto native = std::make_shared<UnifiedNativeAd>(creative, icons_[creative], adChoices_, c.headline, c.body,
                                                    c.advertiser, c.store);
    ad->onNativeLoaded.Raise(UnifiedNativeAdEventArgs{native});
  } else {
    ad->onLoaded.Raise();
  }
}

bool SimulatedAdService::IsLoaded(const std::shared_ptr<AdState>& ad) const {
  std::lock_guard lock(m_);
  return ad->loaded && !ad->destroyed;
}

// Changes the flag alone: the ad stays loaded, no event is raised, and Banners leaves it out while
// hidden.
void SimulatedAdService::SetHidden(const std::shared_ptr<AdState>& ad, bool hidden) {
  std::lock_guard lock(m_);
  ad->hidden = hidden;
}

// A second call does nothing. The flag is set before the handlers are cleared, so queued jobs that
// test it stop early.
void SimulatedAdService::Destroy(const std::shared_ptr<AdState>& ad) {
  {
    std::lock_guard lock(m_);
    if (ad->destroyed) return;
    ad->destroyed = true;
    ad->loaded = false;
  }
  // These four share one event type; the others carry arguments and are cleared one by one.
  for (auto* e : {&ad->onLoaded, &ad->onOpening, &ad->onClosed, &ad->onLeaving}) e->Clear();
  ad->onFailedToLoad.Clear();
  ad->onRewardedFailedToLoad.Clear();
  ad->onFailedToShow.Clear();
  ad->onEarned.Clear();
  ad->onNativeLoaded.Clear();
}

int SimulatedAdService::LiveCount(AdKind kind) const {
  std::lock_guard lock(m_);
  int n = 0;
  for (auto& w : ads_)
    if (auto a = w.lock(); a && a->kind == kind && !a->destroyed) ++n;
  return n;
}

SimulatedAdService::Record SimulatedAdService::GetRecord() const {
  std::lock_guard lock(m_);
  return record_;
}

// --- full-screen ads ---------------------------------------------------------

void SimulatedAdService::SetMinInterval(AdKind kind, double seconds) {
  std::lock_guard lock(m_);
  // The interval is read when a show job runs, so a change also applies to ads already loaded.
  config_.Kind(kind).minInterval = seconds;
}

// Counts the request at once but decides in a job, so even a refusal is reported from where the
// other events come from.
void SimulatedAdService::Show(const std::shared_ptr<AdState>& ad) {
  {
    std::lock_guard lock(m_);
    ++record_.shows[static_cast<int>(ad->kind)];
  }
  Schedule(0, [this, ad] {
    std::string refusal;
    {
      std::lock_guard lock(m_);
      if (ad->destroyed) return;
      const int k = static_cast<int>(ad->kind);
      if (full_.view.active) refusal = "Another ad is already on screen";
      else if (!ad->loaded) refusal = "The ad has not loaded";
      else if (Clock() - lastShown_[k] + 1e-9 < config_.kinds[k].minInterval) {
        // Capped: nothing is shown and the ad keeps for a later show.
        ++record_.capped[k];
        refusal = "Too many ads in a short time";
      } else {
        // Stamped only on a real show, so refused attempts do not lengthen the wait: shown at 100
        // with an interval of 30, an ad is refused at 120 and accepted at 130.
        lastShown_[k] = Clock();
        ad->loaded = false;  // a full-screen ad is shown once
        if (ad->kind == AdKind::Rewarded) lastShownRewarded_ = ad;
        full_ = {};
        full_.ad = ad;
        full_.start = Clock();
        full_.view = {true, ad->kind, 0, config_.closeDelay,
                      ad->kind == AdKind::Rewarded ? config_.rewardedDuration : 0, false, std::max(ad->creative, 0)};
      }
    }
    if (!refusal.empty()) {
      // Only rewarded ads report a refusal; for the other kinds the show ends silently.
      if (ad->kind == AdKind::Rewarded) ad->onFailedToShow.Raise(AdErrorEventArgs{refusal});
      return;
    }
    ad->onOpening.Raise();
    if (ad->kind != AdKind::Rewarded) return;
    Schedule(config_.rewardedDuration, [this, ad] {
      {
        std::lock_guard lock(m_);
        // By the time the reward is due the player may have closed the ad, or another may be up.
        // Either way nothing is earned.
        if (!full_.view.active || full_.ad != ad || full_.view.earned) return;
        full_.view.earned = true;
      }
      ad->onEarned.Raise(Reward{config_.rewardType, config_.rewardAmount});
    });
  });
}

void SimulatedAdService::EndFullscreen(bool clicked) {
  Full ended;
  {
    std::lock_guard lock(m_);
    if (!full_.view.active) return;
    ended = full_;
    // The slot is emptied before any event is raised, so handlers already find the screen free.
    full_ = {};
  }
  // A main network ad is held by pointer. The second network leaves it null and is known by its
  // location.
  if (ended.ad) {
    if (clicked) ended.ad->onLeaving.Raise();
    ended.ad->onClosed.Raise();
    return;
  }
  auto& ev = secondads::SecondAds::Events();
  if (clicked) ev.didClickInterstitial.Raise(ended.location);
  ev.didDismissInterstitial.Raise(ended.location);
  ev.didCloseInterstitial.Raise(ended.location);
  bool again;
  {
    std::lock_guard lock(m_);
    // Read after the handlers have run, so a change they make to auto-caching already counts.
    again = record_.secondAutoCache;
  }
  if (again) SecondCache(ended.location);
}

void SimulatedAdService::CloseFullscreen() {
  Schedule(0, [this] {
    {
      std::lock_guard lock(m_);
      // Tested when the job runs, and an early press is dropped, not remembered: for a start at 10
      // and a delay of 5, a press at 14.9 does nothing and one at 15 closes.
      if (!full_.view.active || Clock() - full_.start + 1e-9 < full_.view.closeDelay) return;
    }
    EndFullscreen(false);
  });
}

// Unlike closing, a click ends the ad without waiting for the close delay.
void SimulatedAdService::ClickFullscreen() { Schedule(0, [this] { EndFullscreen(true); }); }

void SimulatedAdService::ClickBanner(uint64_t id) {
  Schedule(0, [this, id] {
    std::shared_ptr<AdState> ad;
    {
      std::lock_guard lock(m_);
      // Looked up by id inside the job, because the banner may be destroyed between the tap and
      // this moment.
      for (auto& w : ads_)
        if (auto a = w.lock(); a && a->id == id && !a->destroyed) ad = a;
    }
    if (!ad) return;
    // The three events follow at once; the banner itself stays loaded and on screen.
    ad->onOpening.Raise();
    ad->onLeaving.Raise();
    ad->onClosed.Raise();
  });
}

void SimulatedAdService::ClickNative(int creative) {
  Log::Info("native ad " + std::to_string(creative) + " clicked");
}

// Copies in order of creation, which makes a later banner the one painted on top and tapped first.
std::vector<SimulatedAdService::BannerOnScreen> SimulatedAdService::Banners() const {
  std::lock_guard lock(m_);
  std::vector<BannerOnScreen> out;
  for (auto& w : ads_)
    if (auto a = w.lock(); a && (a->kind == AdKind::Banner || a->kind == AdKind::Rectangle) && a->loaded &&
                           !a->hidden && !a->destroyed)
      out.push_back({a->id, a->kind, a->size, a->position, std::max(a->creative, 0)});
  return out;
}

SimulatedAdService::FullscreenOnScreen SimulatedAdService::Fullscreen() const {
  std::lock_guard lock(m_);
  FullscreenOnScreen v = full_.view;
  // Worked out from the clock at each request, so the stored view needs no updating as time
  // passes.
  if (v.active) v.elapsed = now_ - full_.start;
  return v;
}

// --- the second network ------------------------------------------------------

bool SimulatedAdService::SecondInitialized() const {
  std::lock_guard lock(m_);
  return secondInit_;
}

void SimulatedAdService::SecondSetAutoCache(bool on) {
  std::lock_guard lock(m_);
  record_.secondAutoCache = on;
}

void SimulatedAdService::SecondSetConsent(secondads::DataUseConsent consent) {
  std::lock_guard lock(m_);
  record_.secondConsent = consent;
}

bool SimulatedAdService::SecondHasInterstitial(const AdLocation& location) const {
  std::lock_guard lock(m_);
  // A location without an entry has nothing, 1 means its ad is being fetched and 2 that it is
  // ready.
  auto it = secondState_.find(location.name);
  return it != secondState_.end() && it->second == 2;
}

void SimulatedAdService::SecondCache(const AdLocation& location) {
  bool manual;
  {
    std::lock_guard lock(m_);
    ++record_.secondCacheRequests;
    if (secondState_.count(location.name)) return;  // already caching or cached
    secondState_[location.name] = 1;
    manual = config_.Kind(AdKind::SecondInterstitial).fill == FillMode::Manual;
  }
  if (manual) return;
  std::string message;
  bool fill;
  double latency;
  {
    std::lock_guard lock(m_);
    // Before initialization Decide is not called, so neither a random number nor a turn of the
    // failure list is used up.
    fill = secondInit_ && Decide(AdKind::SecondInterstitial, message);
    if (!secondInit_) message = secondads::ToString(ImpressionError::SessionNotStarted);
    latency = std::max(config_.Kind(AdKind::SecondInterstitial).latency, config_.minLatency);
  }
  Schedule(latency, [this, location, fill, message] {
    {
      std::lock_guard lock(m_);
      if (fill) secondState_[location.name] = 2;
      else secondState_.erase(location.name);
    }
    auto& ev = secondads::SecondAds::Events();
    if (fill) {
      ev.didCacheInterstitial.Raise(location);
      return;
    }
    // The failure travels as text and is turned back into a code here; NoAdFound is the starting
    // value.
    ImpressionError e = ImpressionError::NoAdFound;
    secondads::ParseImpressionError(message, e);
    ev.didFailToLoadInterstitial.Raise(location, e);
  });
}

void SimulatedAdService::SecondShow(const AdLocation& location) {
  {
    std::lock_guard lock(m_);
    ++record_.secondShowRequests;
  }
  Schedule(0, [this, location] {
    auto& ev = secondads::SecondAds::Events();
    std::optional<ImpressionError> error;
    {
      std::lock_guard lock(m_);
      if (full_.view.active) error = ImpressionError::ImpressionAlreadyVisible;
      else if (auto it = secondState_.find(location.name); it == secondState_.end() || it->second != 2)
        error = ImpressionError::NoAdFound;
    }
    if (error) {
      ev.didFailToLoadInterstitial.Raise(location, *error);
      return;
    }
    // With no subscriber nobody could answer, so the ad is displayed right away.
    if (ev.shouldDisplayInterstitial.Count() == 0) {
      SecondAnswer(location);
      return;
    }
    // Shared by all copies of the callback and atomic, because answers may come from any thread.
    // The first one settles the question even if it is no, and a no leaves the ad cached.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    ev.shouldDisplayInterstitial.Raise(location, [this, location, answered](bool display) {
      if (answered->exchange(true) || !display) return;
      // Goes through the queue so that the display and its event happen in a job, not on the
      // thread that answered.
      Schedule(0, [this, location] { SecondAnswer(location); });
    });
  });
}

void SimulatedAdService::SecondAnswer(const AdLocation& location) {
  {
    std::lock_guard lock(m_);
    auto it = secondState_.find(location.name);
    // Checked again because time may have passed since the question: another ad may be up, or this
    // one already shown.
    if (full_.view.active || it == secondState_.end() || it->second != 2) return;
    // A cached ad is good for one display; removing the entry also lets the location be cached
    // again.
    secondState_.erase(it);
    full_ = {};
    full_.start = Clock();
    full_.location = location;
    full_.view = {true, AdKind::SecondInterstitial, 0, config_.closeDelay, 0, false,
                  nextCreative_++ % static_cast<int>(config_.catalogue.size())};
  }
  secondads::SecondAds::Events().didDisplayInterstitial.Raise(location);
}

}  // namespace hc
