#pragma once

// PlayerData to and from its two outside forms: the MS-NRBF save file and JSON
// (the default record in the assets, and `housecat save dump`).
//
// In the save file the three records belong to the game's library record and
// the lists are the reference platform's generic list, laid out the way its
// own serializer writes them, so a general-purpose reader of the format opens
// our file and we open what such a writer produces for the same records:
//   PlayerData            ClassWithMembersAndTypes, members declared as the
//                         system classes System.Collections.Generic.List`1[[LevelsData, <library>]]
//                         and ...List`1[[CatData, <library>]]
//   each list             SystemClassWithMembersAndTypes: `_items` declared as
//                         the class "LevelsData[]" / "CatData[]", `_size`, `_version`
//   `_items`              BinaryArray of one dimension of the element class, as
//                         long as the capacity a list reaches by appending its
//                         entries (4, 8, 16, ...), unused slots null
//   the records           ClassWithMembersAndTypes, then ClassWithId
// Reading matches class names and member names and types by hand (never a type
// from a name in the file). It also takes the forms that writer uses when told
// to write types only when needed (ClassWithMembers, SystemClassWithMembers,
// bare primitive values), and the form earlier versions of the game wrote
// (lists named List<LevelsData> in no library, `_items` an ArraySingleObject).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Expected.h"
#include "progress/PlayerData.h"

namespace hc {

// The library record's name in save files: the game's code library as the
// reference platform names an assembly.
inline constexpr std::string_view kSaveLibraryName =
    "HousecatHavoc, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Both go through the general object-graph writer and reader
// (platform/storage/NrbfWriter.h, NrbfReader.h): one codec for every form.
std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data);
// The record, or why the bytes are not a save file.
Expected<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes);

// {"levels": [{"isLevelCompleted": false, "islevelUnlocked": true, "startsCollected": 0}, ...],
//  "cats": [{"isUnlock": true, "price": 0, "speed": 0.5, "jumpSpeed": 0.25}, ...]} on one line.
std::string PlayerDataToJson(const PlayerData& data);
// The same shape; every field must be present with its type, nothing else.
// Errors read "FILE: FIELD: expected ..."; `file` is the text's name.
Expected<PlayerData> PlayerDataFromJson(std::string_view text, std::string_view file = "record");

}  // namespace hc
