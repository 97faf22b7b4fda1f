// Scenario-driven events: "ad main interstitial loaded" makes the service
// report exactly that, so a script (with the manual fill mode) decides when an
// ad loads, fails, opens, earns or closes.
#include <charconv>

#include "platform/ads/backend/SimulatedAdService.h"

namespace hc {

using mainads::AdErrorEventArgs;
using mainads::Reward;
using mainads::AdState;
using secondads::AdLocation;

namespace {

// Succeeds only if the whole string is a number: "2.5" passes, while "", "+2" and "2s" fail. After
// a failure on trailing text `out` may already be changed, so callers must give up on false.
bool ParseDouble(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::shared_ptr<AdState> SimulatedAdService::Target(AdKind kind, bool forLoad) {
  // Called with m_ held. A load answer goes to the oldest load still waiting
  // for one; anything else to the newest live object of the kind.
  if (forLoad) {
    // The queue holds weak references. Loads whose object is gone or destroyed are popped for good
    // on the way to the first live one. If none is left, the search below takes over, so a load
    // answer can reach an ad that has no load waiting.
    auto& q = manual_[static_cast<int>(kind)];
    while (!q.empty()) {
      auto a = q.front().lock();
      q.pop_front();
      if (a && !a->destroyed) return a;
    }
  }
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (auto a = it->lock(); a && a->kind == kind && !a->destroyed) return a;
  return nullptr;
}

// Returns an empty string when the command is accepted, otherwise a message for the script. Words
// are checked here, before anything is scheduled, so a refused command raises no event. The events
// themselves are raised from jobs given to Schedule with zero delay.
std::string SimulatedAdService::Report(const std::vector<std::string>& w) {
  static const char* usage =
      "ad main banner|rectangle|interstitial|rewarded|native EVENT [ARGS] or ad second interstitial|rewarded|sdk EVENT "
      "[ARGS]";
  // "fill MODE": every kind of both networks fills that way from now on, so a
  // script can take over from the configuration it was started with.
  if (!w.empty() && w[0] == "fill") {
    static const std::pair<const char*, FillMode> modes[] = {
        {"always", FillMode::Always}, {"never", FillMode::Never}, {"manual", FillMode::Manual}};
    for (auto& [name, mode] : modes)
      if (w.size() == 2 && w[1] == name) {
        std::lock_guard lock(m_);
        // Only the mode changes; each kind keeps its latency, probability and failure messages.
        for (auto& k : config_.kinds) k.fill = mode;
        return {};
      }
    return "ad fill always|never|manual";
  }
  // "min-interval SECONDS": the main interstitial's cap from now on, so a
  // script can show one ad after another without waiting out a minute.
  if (!w.empty() && w[0] == "min-interval") {
    double seconds = 0;
    // Zero is accepted and, as in the configuration, means no cap.
    if (w.size() != 2 || !ParseDouble(w[1], seconds) || seconds < 0) return "ad min-interval SECONDS";
    SetMinInterval(AdKind::Interstitial, seconds);
    return {};
  }
  if (w.size() < 3) return usage;
  const std::string &net = w[0], &kindWord = w[1], &event = w[2];
  std::vector<std::string> args(w.begin() + 3, w.end());
  auto arg = [&](size_t i, const std::string& fallback) { return i < args.size() ? args[i] : fallback; };

  if (net == "main") {
    static const std::pair<const char*, AdKind> kinds[] = {{"banner", AdKind::Banner},
                                                           {"rectangle", AdKind::Rectangle},
                                                           {"interstitial", AdKind::Interstitial},
                                                           {"rewarded", AdKind::Rewarded},
                                                           {"native", AdKind::Native}};
    AdKind kind{};
    bool known = false;
    for (auto& [n, k] : kinds)
      if (kindWord == n) kind = k, known = true;
    if (!known) return "unknown main-network ad kind '" + kindWord + "'; " + usage;
    // Indexed by AdKind, which works because the main network's five kinds are the first five
    // enumerators. Keep both in the same order.
    static const std::vector<std::string> allowed[] = {
        {"loaded", "failed", "opening", "closed", "left"},
        {"loaded", "failed", "opening", "closed", "left"},
        {"loaded", "failed", "opening", "closed", "left"},
        {"loaded", "failed", "opening", "failed-to-show", "earned", "closed"},
        {"loaded", "failed"}};
    auto& ok = allowed[static_cast<int>(kind)];
    if (std::find(ok.begin(), ok.end(), event) == ok.end()) {
      std::string list;
      for (auto& e : ok) list += (list.empty() ? "" : ", ") + e;
      return "a main " + kindWord + " reports one of: " + list;
    }
    // Starts from the configured reward, and the arguments override it one by one: "earned" alone
    // pays the configured amount and type, "earned 25" changes the amount only, and "earned 25
    // gems" changes both.
    Reward reward{config_.rewardType, config_.rewardAmount};
    if (event == "earned" && !args.empty() && !ParseDouble(args[0], reward.Amount))
      return "earned takes an AMOUNT number and a TYPE, got '" + args[0] + "'";
    if (event == "earned" && args.size() > 1) reward.Type = args[1];
    bool forLoad = event == "loaded" || event == "failed";
    std::shared_ptr<AdState> ad;
    {
      // Target needs m_ held. The lock ends with this block, and the shared pointer keeps the
      // chosen ad alive until its job has run.
      std::lock_guard lock(m_);
      // A shown rewarded ad's later events are its own, even after the
      // game replaced it (a destroyed one hears nothing).
      if (kind == AdKind::Rewarded && !forLoad && lastShownRewarded_) ad = lastShownRewarded_;
      else ad = Target(kind, forLoad);
    }
    if (!ad) return std::string("no main-network ") + AdKindName(kind) + " exists to report '" + event + "'";
    // Only the first argument is used, so a message of several words must arrive as one element of
    // `w`.
    std::string message = arg(0, "No fill");
    // Captures by value because `event` refers into the caller's `w`, which may be gone when the
    // job runs.
    Schedule(0, [this, ad, event, message, reward] {
      if (event == "loaded") return Deliver(ad, true, {});
      if (event == "failed") return Deliver(ad, false, message);
      if (event == "opening") return ad->onOpening.Raise();
      if (event == "left") return ad->onLeaving.Raise();
      if (event == "failed-to-show") return ad->onFailedToShow.Raise(AdErrorEventArgs{message});
      if (event == "earned") {
        {
          // The view is marked only if this ad is the one on screen; otherwise just the event is
          // raised. The lock is released before Raise so that a callback may call back into the
          // service.
          std::lock_guard lock(m_);
          if (full_.ad == ad) full_.view.earned = true;
        }
        return ad->onEarned.Raise(reward);
      }
      // closed: a full-screen ad on screen leaves it.
      {
        // Cleared before onClosed is raised, so a listener that shows another ad at once finds the
        // screen free. Closing an ad that is not the full-screen one, such as a banner, leaves the
        // screen as it is.
        std::lock_guard lock(m_);
        if (full_.ad == ad) full_ = {};
      }
      ad->onClosed.Raise();
    });
    return {};
  }

  if (net != "second") return usage;
  auto& ev = secondads::SecondAds::Events();
  // Every event of the second network is reported for the default location; a script cannot name
  // another.
  AdLocation loc = AdLocation::Default();
  if (kindWord == "sdk") {
    if (event == "initialized") {
      std::string v = arg(0, "True");
      // The spelling is exact: "true" is refused, and leaving the word out means True.
      if (v != "True" && v != "False") return "initialized takes True or False, got '" + v + "'";
      bool status = v == "True";
      Schedule(0, [this, status, &ev] {
        {
          // Stored before the event is raised, so the service's own state already agrees with what
          // listeners are told.
          std::lock_guard lock(m_);
          secondInit_ = status;
        }
        ev.didInitialize.Raise(status);
      });
    } else if (event == "click-paused") {
      Schedule(0, [&ev] { ev.didPauseClickForConfirmation.Raise(); });
    } else if (event == "will-display-video") {
      Schedule(0, [&ev, loc] { ev.willDisplayVideo.Raise(loc); });
    } else {
      return "the second network's sdk reports initialized [True|False], click-paused or will-display-video";
    }
    return {};
  }
  // From here on `inter` picks between the interstitial and rewarded twin of each event.
  bool inter = kindWord == "interstitial";
  if (!inter && kindWord != "rewarded") return "unknown second-network ad kind '" + kindWord + "'; " + usage;
  // These stand when a script gives no error name; an unknown name is refused below instead of
  // falling back to them.
  secondads::ImpressionError impression = secondads::ImpressionError::NoAdFound;
  secondads::ClickError click = secondads::ClickError::UriInvalid;
  if (event == "failed" && !args.empty() && !secondads::ParseImpressionError(args[0], impression))
    return "unknown impression error '" + args[0] + "'";
  if (event == "click-failed" && !args.empty() && !secondads::ParseClickError(args[0], click))
    return "unknown click error '" + args[0] + "'";
  // The amount is parsed as a double but reported as an int, cut toward zero: "12.9" pays 12.
  double amount = 10;
  if (event == "completed" && !args.empty() && !ParseDouble(args[0], amount))
    return "completed takes an AMOUNT number, got '" + args[0] + "'";
  using Fn = std::function<void()>;
  // The chain below only builds the job. An event it does not know returns the help text, so
  // nothing is scheduled for it.
  Fn job;
  if (event == "failed")
    job = [=, this, &ev] {
      // Only interstitials have an entry in secondState_ changed here. It is erased before the
      // event, so a listener that asks again at once does not meet the old entry.
      if (inter) {
        std::lock_guard lock(m_);
        secondState_.erase(loc.name);
      }
      (inter ? ev.didFailToLoadInterstitial : ev.didFailToLoadRewardedVideo).Raise(loc, impression);
    };
  else if (event == "dismissed") job = [=, &ev] { (inter ? ev.didDismissInterstitial : ev.didDismissRewardedVideo).Raise(loc); };
  else if (event == "closed")
    job = [=, this, &ev] {
      {
        // An active view without a main-network ad object is taken to be the second network's. A
        // main ad on screen therefore stays up, and a rewarded "closed" raises its event without
        // clearing anything.
        std::lock_guard lock(m_);
        if (full_.view.active && !full_.ad && inter) full_ = {};
      }
      (inter ? ev.didCloseInterstitial : ev.didCloseRewardedVideo).Raise(loc);
    };
  else if (event == "clicked") job = [=, &ev] { (inter ? ev.didClickInterstitial : ev.didClickRewardedVideo).Raise(loc); };
  else if (event == "cached")
    job = [=, this, &ev] {
      // The entry is written before the event, so a listener that reacts by showing the ad finds
      // it in place.
      if (inter) {
        std::lock_guard lock(m_);
        secondState_[loc.name] = 2;
      }
      (inter ? ev.didCacheInterstitial : ev.didCacheRewardedVideo).Raise(loc);
    };
  else if (event == "displayed") job = [=, &ev] { (inter ? ev.didDisplayInterstitial : ev.didDisplayRewardedVideo).Raise(loc); };
  else if (event == "display")
    job = [=, this, &ev] {
      // The answer decides as it would for a real show: yes puts a cached interstitial on screen.
      auto answer = [this, loc, inter](bool display) {
        // A yes goes through Schedule instead of acting inside the listener's call. The location
        // is captured by value because the listener may keep the answer and call it later. A no,
        // or any answer for a rewarded video, does nothing here.
        if (display && inter) Schedule(0, [this, loc] { SecondAnswer(loc); });
      };
      (inter ? ev.shouldDisplayInterstitial : ev.shouldDisplayRewardedVideo).Raise(loc, answer);
    };
  else if (event == "click-failed") job = [=, &ev] { ev.didFailToRecordClick.Raise(loc, click); };
  else if (event == "completed" && !inter)
    job = [=, &ev] { ev.didCompleteRewardedVideo.Raise(loc, static_cast<int>(amount)); };
  else
    return "a second-network " + kindWord +
           " reports failed [ERROR], dismissed, closed, clicked, cached, display, displayed, click-failed [ERROR]" +
           (inter ? "" : " or completed [AMOUNT]");
  Schedule(0, std::move(job));
  return {};
}

}  // namespace hc
