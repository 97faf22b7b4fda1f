#pragma once

// PlayerData to and from its two outside forms: the MS-NRBF save file and JSON
// (the default record in the assets, and `housecat save dump`).
//
// In the save file the three records belong to the game's library record;
// each list is the system library's generic list (members `_items`, `_size`,
// `_version`) with the capacity a list reaches by appending its entries, the
// unused slots null. Reading matches class names and member layouts by hand
// and accepts any conforming layout of the same graph.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Expected.h"
#include "progress/PlayerData.h"

namespace hc {

// The library record's name in save files.
inline constexpr std::string_view kSaveLibraryName = "HousecatHavoc";

std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data);
// The record, or why the bytes are not a save file.
Expected<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes);

// {"levels": [{"isLevelCompleted": false, "islevelUnlocked": true, "startsCollected": 0}, ...],
//  "cats": [{"isUnlock": true, "price": 0, "speed": 0.5, "jumpSpeed": 0.25}, ...]} on one line.
std::string PlayerDataToJson(const PlayerData& data);
// The same shape; every field must be present with its type, nothing else.
Expected<PlayerData> PlayerDataFromJson(std::string_view text);

}  // namespace hc
