#pragma once

// Buying with coins. The balance lives in the stored settings, what was
// bought in the stored settings or the save file; a purchase whose price
// landed without the cat (or the cat without its price) would take the
// player's coins for nothing, or give the cat away. So both go in together
// or neither does, and a purchase that cannot be written now does not
// happen: the player is told and may try again.

#include <string>

#include "progress/PlayerData.h"

namespace hc {

class DataManager;

// Takes `price` from the balance and sets the int setting `unlockKey` to 1,
// in one write. False (balance and key unchanged, the player told) when it
// cannot be written now.
bool BuyInSettings(int price, const std::string& unlockKey);

// Takes `price` from the balance and saves `after` (the record with the
// purchase) in place of `before`. False, with balance and save as they were
// and the player told, when either cannot be written now.
bool BuyInSave(int price, DataManager& files, const PlayerData& before, const PlayerData& after);

}  // namespace hc
