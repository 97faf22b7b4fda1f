#pragma once
// How the simulated ad service behaves, per network and ad kind: whether a
// load fills (always, never, with a seeded probability, or only when a
// scenario says so), how long a load takes, which failure messages it
// reports, and how its full-screen ads are presented. Read from
// assets/config/ads.json, or the file given with --ads-config.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

enum class AdKind { Banner, Rectangle, Interstitial, Rewarded, Native, SecondInterstitial, SecondRewarded };
constexpr int kAdKindCount = 7;
const char* AdKindName(AdKind kind);  // "banner", ..., "second interstitial"

enum class FillMode { Always, Never, Probability, Manual };

struct AdKindConfig {
  FillMode fill = FillMode::Always;
  double probability = 1;          // for FillMode::Probability, 0..1
  double latency = 0.5;            // seconds of real time from load to answer
  std::vector<std::string> failures{"No fill"};  // messages of failed loads, used in turn
  // Seconds that must pass between two showings of this kind (full-screen
  // kinds of the main network): a show sooner displays nothing and the ad
  // stays loaded for later, as networks cap how often they serve a player.
  // 0: no cap. The shipped configuration caps interstitials at one a minute.
  double minInterval = 0;
};

struct NativeCreative {
  std::string headline, body, advertiser, store;
  uint32_t color = 0xff3a8ee6;  // 0xAABBGGRR, the icon's main colour
};

struct AdServiceConfig {
  uint64_t seed = 1;
  AdKindConfig kinds[kAdKindCount];
  double closeDelay = 2;          // seconds before a full-screen ad can be closed
  double rewardedDuration = 5;    // seconds the rewarded video plays before it earns
  std::string rewardType = "coins";
  double rewardAmount = 10;
  // Seconds: no load is answered sooner than this, whatever a kind's latency
  // says, as no real network answers within a frame. A caller that asks again
  // on every failure is then answered a few times a second, not every frame.
  double minLatency = 0.2;
  double secondInitializeAfter = 0.5;  // seconds; negative: only when a scenario says so
  std::vector<NativeCreative> catalogue;  // never empty after loading

  AdKindConfig& Kind(AdKind k) { return kinds[static_cast<int>(k)]; }
  const AdKindConfig& Kind(AdKind k) const { return kinds[static_cast<int>(k)]; }
};

// Parses a configuration text; false with `error` naming the file and the
// field at fault ("FILE: FIELD: expected ..."); `file` is the text's name.
bool ParseAdServiceConfig(const std::string& text, AdServiceConfig& out, std::string& error,
                          std::string_view file = "ads config");
// Loads `file` (empty: assets/config/ads.json). A missing or bad file is one
// logged error and the defaults: every kind fills after half a second.
AdServiceConfig LoadAdServiceConfig(const std::string& file = {});

}  // namespace hc
