#include "progress/Purchase.h"

#include "platform/core/Log.h"
#include "platform/storage/StorageNotices.h"
#include "progress/DataManager.h"
#include "progress/PrefsKeys.h"

namespace hc {

namespace {

void Refused() {
  PostStorageNotice("The purchase could not be saved, so it did not go through and no coins were spent. Try again in a moment.");
}

}  // namespace

bool BuyInSettings(int price, const std::string& unlockKey) {
  const std::int32_t balance = PrefsKeys::coin.Get();
  if (!StoredSettings::WriteNow({{std::string(PrefsKeys::coin.name), balance - price}, {unlockKey, 1}})) {
    Refused();
    return false;
  }
  return true;
}

bool BuyInSave(int price, DataManager& files, const PlayerData& before, const PlayerData& after) {
  const std::int32_t balance = PrefsKeys::coin.Get();
  const std::string coin(PrefsKeys::coin.name);
  if (!StoredSettings::WriteNow({{coin, balance - price}})) {
    Refused();
    return false;
  }
  if (files.Save(after)) return true;
  // The cat did not land: the price goes back, and the record that waits to
  // be written is the one without it.
  files.Save(before);
  if (!StoredSettings::WriteNow({{coin, balance}})) {
    Log::Error("purchase: the save failed and the price of " + std::to_string(price) + " coins could not be given back");
  }
  Refused();
  return false;
}

}  // namespace hc
