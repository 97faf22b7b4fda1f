#pragma once

// What a sound save record is, and mending one that is not. A record is
// sound when it has an entry for every level and cat of the default record,
// stars from 0 to 3, prices of 0 or more and finite ratings. A record with
// fewer entries cannot record progress for the missing levels ever again, so
// it is mended on load rather than refused: missing entries come from the
// default record and values out of range are brought into range, while what
// the player earned (unlocked and completed levels, stars, owned cats) stays.

#include <string>
#include <vector>

#include "progress/PlayerData.h"

namespace hc {

// One line per problem ("levels[3].startsCollected is 7; stars are 0 to 3").
// Without a default record the counts are checked only for being non-zero.
std::vector<std::string> CheckPlayerData(const PlayerData& data, const PlayerData* defaults);

// `data` with every problem CheckPlayerData finds mended from `defaults`;
// `notes` gets one line per change. Entries past the default's count stay.
PlayerData RepairPlayerData(const PlayerData& data, const PlayerData& defaults, std::vector<std::string>* notes);

}  // namespace hc
