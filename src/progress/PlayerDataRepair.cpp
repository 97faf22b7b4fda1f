/*
 * One walk, Visit, serves both checking and repairing, so given the same defaults the two find the
 * same problems. CheckPlayerData passes no record to mend; RepairPlayerData passes a copy of its
 * input. Problems are looked for in `data`, while changes go only to the copy, at the same index.
 * Short lists are filled last, once the existing entries have been mended.
 */
#include "progress/PlayerDataRepair.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hc {

namespace {

constexpr std::int32_t kMaxStars = 3;

std::string At(const char* list, std::size_t i, const char* field) {
  return std::string(list) + "[" + std::to_string(i) + "]." + field;
}

// Meant for values that are not finite: a finite one would be named an infinity by its sign.
std::string FloatText(float v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "infinite" : "-infinite";
}

// Walks a record once; `fix` (when given) is mended in place from `defaults`.
void Visit(const PlayerData& data, const PlayerData* defaults, PlayerData* fix, std::vector<std::string>& lines) {
  // With defaults, only a list shorter than theirs gets a line; extra entries pass.
  const auto count = [&](const char* list, std::size_t have, std::size_t want) {
    if (defaults != nullptr && have < want) {
      lines.push_back(std::string(list) + ": " + std::to_string(have) + " entries, the game has " +
                      std::to_string(want) + (fix ? "; the missing ones come from the default record" : ""));
    } else if (defaults == nullptr && have == 0) {
      lines.push_back(std::string(list) + ": no entries");
    }
  };
  count("levels", data.levels.size(), defaults ? defaults->levels.size() : 0);
  count("cats", data.cats.size(), defaults ? defaults->cats.size() : 0);

  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    const std::int32_t stars = data.levels[i].startsCollected;
    if (stars < 0 || stars > kMaxStars) {
      // Goes to the nearer bound: 7 becomes 3, -2 becomes 0.
      const std::int32_t mended = std::clamp(stars, 0, kMaxStars);
      lines.push_back(At("levels", i, "startsCollected") + " is " + std::to_string(stars) + "; stars are 0 to 3" +
                      (fix ? ", now " + std::to_string(mended) : ""));
      if (fix) fix->levels[i].startsCollected = mended;
    }
  }
  for (std::size_t i = 0; i < data.cats.size(); ++i) {
    const CatData& c = data.cats[i];
    // Null without defaults or past their last cat; the mended values below then fall back to 0.
    const CatData* d = defaults && i < defaults->cats.size() ? &defaults->cats[i] : nullptr;
    if (c.price < 0) {
      // The default's price is taken only if it is itself 0 or more, so mending cannot bring in
      // another negative.
      const std::int32_t mended = d && d->price >= 0 ? d->price : 0;
      lines.push_back(At("cats", i, "price") + " is " + std::to_string(c.price) + "; prices are 0 or more" +
                      (fix ? ", now " + std::to_string(mended) : ""));
      if (fix) fix->cats[i].price = mended;
    }
    const auto rating = [&](const char* field, float v, float CatData::*member) {
      if (std::isfinite(v)) return;
      const float mended = d && std::isfinite(d->*member) ? d->*member : 0.0f;
      lines.push_back(At("cats", i, field) + " is " + FloatText(v) + "; ratings are finite numbers" +
                      (fix ? ", now the default's" : ""));
      if (fix) fix->cats[i].*member = mended;
    };
    rating("speed", c.speed, &CatData::speed);
    rating("jumpSpeed", c.jumpSpeed, &CatData::jumpSpeed);
  }
  if (fix && defaults) {
    // Index order matters: each new level looks at the one before it, which may have just been
    // appended. With 5 saved levels of 8 and levels[4] completed, levels[5] comes in unlocked.
    for (std::size_t i = fix->levels.size(); i < defaults->levels.size(); ++i) {
      LevelsData level = defaults->levels[i];
      // The level after a completed one was unlocked by that completion.
      if (i > 0 && fix->levels[i - 1].isLevelCompleted) level.islevelUnlocked = true;
      fix->levels.push_back(level);
    }
    for (std::size_t i = fix->cats.size(); i < defaults->cats.size(); ++i) fix->cats.push_back(defaults->cats[i]);
  }
}

}  // namespace

std::vector<std::string> CheckPlayerData(const PlayerData& data, const PlayerData* defaults) {
  std::vector<std::string> lines;
  Visit(data, defaults, nullptr, lines);
  return lines;
}

PlayerData RepairPlayerData(const PlayerData& data, const PlayerData& defaults, std::vector<std::string>* notes) {
  PlayerData out = data;
  std::vector<std::string> lines;
  Visit(data, &defaults, &out, lines);
  // Appended, so lines the caller already holds stay.
  if (notes) notes->insert(notes->end(), lines.begin(), lines.end());
  return out;
}

}  // namespace hc
