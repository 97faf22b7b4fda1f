/*
 * Runs the cat shop from one in-memory copy of the save, `data`. DisplayPrice shows a record by
 * its index, while buying and selecting act on the position stored in PrefsKeys::index, so that
 * key must already name the shown cat. A purchase takes two steps: BuyFunctionality compares price
 * and balance and opens a panel, then UnlockYesFun carries out the unlock. The coin balance is
 * read from the preferences, not from `data`, so its label is rewritten after each change made
 * here.
 */
#include "frontend/CatSelectionDataManager.h"

#include "ads/AdsPluginScript.h"
#include "frontend/FrontendUi.h"
#include "progress/DataManager.h"
#include "progress/PrefsKeys.h"
#include "progress/Purchase.h"

namespace hc {
using frontend::Show;
using frontend::SetText;
using frontend::Click;
using frontend::TweenBar;

void CatSelectionDataManager::OnStart() {
  // Without a DataManager `data` stays empty; Record then gives null for every index and the
  // operations that need a record do nothing.
  if (DataManager* files = DataManager::Instance()) data = files->Load();
  SetText(totalCash, std::to_string(PrefsKeys::coin.Get()));
  if (CatData* first = Record(0)) TweenBars(*first);
}

void CatSelectionDataManager::OnEnable() {
  AdsPluginScript* ads = AdsPluginScript::Instance();
  if (!ads) return;
  // The handle, not the pointer: a reward after this shop is gone finds nothing.
  Ref<CatSelectionDataManager> self(this);
  // The returned id is kept because OnDisable needs it to take this listener off again; the pair
  // keeps rewards tied to the time the shop is enabled.
  rewardListener_ = ads->onRewardedAdComplete.Add([self] {
    if (CatSelectionDataManager* shop = self.Get()) shop->GiveReward();
  });
}

void CatSelectionDataManager::OnDisable() {
  // An id of 0 means nothing was registered, as when no ads object existed at enabling.
  if (AdsPluginScript* ads = AdsPluginScript::Instance(); ads && rewardListener_) ads->onRewardedAdComplete.Remove(rewardListener_);
  rewardListener_ = 0;
}

// The pointer leads into `data`, so it must not be kept across an assignment to `data`; callers
// look the record up again instead. With three cats, 0 to 2 give a record, and -1 or 3 gives null.
CatData* CatSelectionDataManager::Record(int index) {
  if (!data || index < 0 || index >= static_cast<int>(data->cats.size())) return nullptr;
  return &data->cats[index];
}

void CatSelectionDataManager::TweenBars(const CatData& record) {
  // The running tweens end first; otherwise stepping quickly through the cats would leave two
  // tweens writing different targets to the same bar.
  jumpTween_.Kill();
  moveTween_.Kill();
  jumpTween_ = TweenBar(jumpSlider.Get(), record.jumpSpeed, 0.5f);
  moveTween_ = TweenBar(moveSlider.Get(), record.speed, 0.5f);
}

void CatSelectionDataManager::DisplayPrice(int index) {
  CatData* record = Record(index);
  if (!record) return;
  if (record->isUnlock) {
    SetText(price, "Owned");
    Show(Selectbtn, true);
    Show(BuyBtn, false);
  } else {
    SetText(price, std::to_string(record->price) + "$");
    Show(Selectbtn, false);
    Show(BuyBtn, true);
  }
  TweenBars(*record);
}

// Opens a panel and charges nothing. For a price of 500, a balance of 501 opens the confirmation
// and a balance of 500 opens the message.
void CatSelectionDataManager::BuyFunctionality() {
  CatData* record = Record(PrefsKeys::index.Get());
  if (!record) return;
  // Strictly less: a balance equal to the price does not buy the cat here.
  if (record->price < PrefsKeys::coin.Get()) Show(unloackPanel, true);
  else Show(errorMsgPanel, true);
}

void CatSelectionDataManager::UnlockYesFun() {
  Click();
  // This has to run before the label is set, because the check below reads its outcome from
  // `data`.
  unlockFunction();
  // A purchase that could not be saved did not happen: the price stays.
  if (CatData* record = Record(PrefsKeys::index.Get()); record && record->isUnlock) SetText(price, "Owned");
  Show(unloackPanel, false);
}

void CatSelectionDataManager::unlockFunction() {
  const int index = PrefsKeys::index.Get();
  if (!Record(index)) return;
  DataManager* files = DataManager::Instance();
  if (!files) return;
  // The unlock is made on a copy, so a purchase that BuyInSave turns down leaves `data` with the
  // cat still locked.
  PlayerData after = *data;
  after.cats[static_cast<std::size_t>(index)].isUnlock = true;
  // BuyInSave gets the records before and after the change; on false the buttons and the balance
  // label stay as they were.
  if (!BuyInSave(Record(index)->price, *files, *data, after)) return;
  data = std::move(after);
  // A failed read keeps the copy just saved rather than losing the purchase.
  if (auto fresh = files->Load()) data = std::move(fresh);
  Show(Selectbtn, true);
  Show(BuyBtn, false);
  // The balance is read back after the purchase instead of being worked out here.
  SetText(totalCash, std::to_string(PrefsKeys::coin.Get()));
}

void CatSelectionDataManager::LoadSaveData() {
  DataManager* files = DataManager::Instance();
  if (!files || !data) return;
  files->Save(*data);
  // A failed read keeps the copy just saved rather than losing the purchase.
  if (auto fresh = files->Load()) data = std::move(fresh);
}

void CatSelectionDataManager::SelectedCat() {
  PrefsKeys::catSelected.Set(PrefsKeys::index.Get());
  Show(levelSelectionPanel, true);
  Show(catSelectionPanel, false);
}

void CatSelectionDataManager::Backbtn() {
  Show(catSelectionPanel, false);
  Show(MainmenuPanel, true);
}

void CatSelectionDataManager::Showadd() {
  // No coins are added at this point; they come through the listener set in OnEnable once the ad
  // reports completion.
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowRewardedAd();
}

// Raises both counters: a balance of 40 becomes 140, and lifetime earnings grow by the same 100,
// which spending in the shop does not lower here.
void CatSelectionDataManager::GiveReward() {
  PrefsKeys::coin.Set(PrefsKeys::coin.Get() + 100);
  PrefsKeys::TotalEarning.Add(100);
  SetText(totalCash, std::to_string(PrefsKeys::coin.Get()));
}

void CatSelectionDataManager::Describe(TypeBuilder<CatSelectionDataManager>& b) {
  b.Field("price", &CatSelectionDataManager::price)
      .Field("totalCash", &CatSelectionDataManager::totalCash)
      .Field("unloackPanel", &CatSelectionDataManager::unloackPanel)
      .Field("errorMsgPanel", &CatSelectionDataManager::errorMsgPanel)
      .Field("Selectbtn", &CatSelectionDataManager::Selectbtn)
      .Field("BuyBtn", &CatSelectionDataManager::BuyBtn)
      .Field("levelSelectionPanel", &CatSelectionDataManager::levelSelectionPanel)
      .Field("catSelectionPanel", &CatSelectionDataManager::catSelectionPanel)
      .Field("MainmenuPanel", &CatSelectionDataManager::MainmenuPanel)
      .Field("jumpSlider", &CatSelectionDataManager::jumpSlider)
      .Field("moveSlider", &CatSelectionDataManager::moveSlider)
      .Operation("DisplayPrice", &CatSelectionDataManager::DisplayPrice)
      .Operation("BuyFunctionality", &CatSelectionDataManager::BuyFunctionality)
      .Operation("UnlockYesFun", &CatSelectionDataManager::UnlockYesFun)
      .Operation("SelectedCat", &CatSelectionDataManager::SelectedCat)
      .Operation("Backbtn", &CatSelectionDataManager::Backbtn)
      .Operation("Showadd", &CatSelectionDataManager::Showadd)
      .Operation("GiveReward", &CatSelectionDataManager::GiveReward);
}

}  // namespace hc
