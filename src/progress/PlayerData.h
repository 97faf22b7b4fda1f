#pragma once

// The saved records: plain data, no behaviour. PlayerData is the root, with
// one LevelsData per level (entry i is level i + 1) and one CatData per cat
// (entry i is carousel position i). The number of entries comes from the
// default record and never changes in play.

#include <cstdint>
#include <string_view>
#include <vector>

namespace hc {

struct LevelsData {
  bool isLevelCompleted = false;    // completed at least once
  bool islevelUnlocked = false;     // may be chosen in the level selection
  std::int32_t startsCollected = 0; // stars (1 to 3) of the first completion; 0 before
  bool operator==(const LevelsData&) const = default;
};

struct CatData {
  bool isUnlock = false;    // the player owns the cat
  std::int32_t price = 0;   // coins
  float speed = 0;          // shop rating bar only
  float jumpSpeed = 0;      // shop rating bar only
  bool operator==(const CatData&) const = default;
};

struct PlayerData {
  // An asset of this kind (assets/config/*.json) supplies the default record.
  static constexpr std::string_view kAssetKind = "PlayerData";

  std::vector<LevelsData> levels;
  std::vector<CatData> cats;
  bool operator==(const PlayerData&) const = default;
};

}  // namespace hc
