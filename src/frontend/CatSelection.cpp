/*
 * Each frame redraws the balance, arrows and lock state from the stored settings and the shared
 * activeObjectIdx, so the handlers change only the data and leave those parts to the next frame.
 * Browsing moves the index and swaps the previews. Next either starts the loading sequence or,
 * while isLocked is set, opens the purchase confirmation or the notice of too few coins. Both ways
 * out run through WaitForLoading, which switches cameras and panels and then deactivates this
 * object.
 */
#include "frontend/CatSelection.h"

#include "frontend/FrontendUi.h"
#include "platform/core/Log.h"
#include "progress/PrefsKeys.h"
#include "progress/Purchase.h"

namespace hc {
using frontend::Show;
using frontend::SetText;
using frontend::Click;
using frontend::RestartFirstChildTween;
using frontend::Decimal;
using frontend::TweenBar;

namespace {
// Positions 0 to 7 have a key; any other position counts as unlocked.
bool HasKey(int position) { return position >= 0 && position < PrefsKeys::kCatKeyCount; }
}  // namespace

// Positions count from 0 and the price fields from 1, so position 1 costs cat2Price. This is the
// amount a purchase uses; the label shows catprice instead, which is filled separately, so a price
// change has to be made in both.
int CatSelection::ChargedPrice(int position) const {
  switch (position) {
    case 1: return cat2Price;
    case 2: return cat3Price;
    case 3: return cat4Price;
    case 4: return cat5Price;
    case 5: return cat6Price;
    case 6: return cat7Price;
    case 7: return cat8Price;
    default: return 0;
  }
}

void CatSelection::OnEnable() {
  Show(wCam, true);
  isLocked = false;
  // Position 0 is marked as owned each time the panel opens, so the first cat never shows as
  // locked.
  PrefsKeys::SetCat(0, 1);
}

void CatSelection::OnFrame() {
  // The balance as the shop tab writes it, beside the same coin icon: "$"
  // marks prices only, on both tabs.
  SetText(totalEarningTxt, std::to_string(PrefsKeys::coin.Get()));
  setLeftRightButtons(activeObjectIdx, 0, static_cast<int>(catList.size()) - 1);
  // Must run before the label below, which relies on the isLocked value set here. While the cat is
  // locked the label is left alone and keeps the price that Browse wrote.
  setLocks();
  if (!isLocked) SetText(catpricetxt, "Unlocked");
}

// Hides the arrow that would lead past an end. With eight cats, position 0 shows only the right
// arrow, position 7 only the left, and position 3 both.
void CatSelection::setLeftRightButtons(int number, int min, int max) {
  if (number != min && number != max) {
    Show(leftButton, true);
    Show(rightButton, true);
  }
  if (number == min) {
    Show(leftButton, false);
    Show(rightButton, true);
  }
  if (number == max) {
    Show(rightButton, false);
    Show(leftButton, true);
  }
}

void CatSelection::setLocks() {
  Show(buyBtn, false);
  Show(lockedImage, false);
  // Starts from unlocked each frame, so a cat whose key has just changed from 0 loses its lock
  // without any call from the purchase code.
  isLocked = false;
  if (HasKey(activeObjectIdx) && PrefsKeys::GetCat(activeObjectIdx) == 0) {
    Show(buyBtn, true);
    Show(lockedImage, true);
    isLocked = true;
    // Found locked again this frame: the buy button's attention tween starts over.
    RestartFirstChildTween(buyBtn);
  }
}

void CatSelection::HideAllPreviews() {
  for (size_t p = 0; p < catList.size(); ++p) {
    Show(catList[p], false);
    // The two lists may differ in length; a position without an entry in cats simply has no second
    // preview.
    if (p < cats.size()) Show(cats[p], false);
  }
}

void CatSelection::ShowPreviews(int position) {
  if (position < 0) return;
  const size_t p = static_cast<size_t>(position);
  if (p < catList.size()) Show(catList[p], true);
  if (p < cats.size()) Show(cats[p], true);
}

void CatSelection::Browse(int step) {
  Click();
  const int count = static_cast<int>(catList.size());
  // An empty list leaves the index untouched, as there is nothing to wrap to.
  if (count == 0) return;
  activeObjectIdx += step;
  // Wraps at both ends: with eight cats, a step of -1 from 0 gives 7, and a step of +1 from 7
  // gives 0.
  if (activeObjectIdx < 0) activeObjectIdx = count - 1;
  if (activeObjectIdx >= count) activeObjectIdx = 0;
  HideAllPreviews();
  ShowPreviews(activeObjectIdx);
  // Written for owned cats too; the next frame replaces it with "Unlocked". A position beyond the
  // end of catprice keeps the previous text.
  if (activeObjectIdx < static_cast<int>(catprice.size()))
    SetText(catpricetxt, std::to_string(catprice[activeObjectIdx]) + "$");
}

void CatSelection::LeftFun() { Browse(-1); }

void CatSelection::RightFun() {
  Log::Info(std::to_string(activeObjectIdx));
  Browse(+1);
}

void CatSelection::NextBtnFun() {
  Click();
  Log::Info("active index" + std::to_string(activeObjectIdx));
  // Uses the lock state found by the last frame's setLocks. A locked cat keeps the player on this
  // panel, and no loading starts.
  if (isLocked) {
    showDialogs();
    return;
  }
  Show(loading, true);
  StartSequence(WaitForLoading(levelSelectionPanel));
}

void CatSelection::showDialogs() {
  const int p = activeObjectIdx;
  // A balance equal to the price is enough: with a price of 500, 500 coins open the confirmation
  // and 499 open the notice.
  if (p >= 1 && p <= 7 && PrefsKeys::coin.Get() >= ChargedPrice(p) && PrefsKeys::GetCat(p) == 0) {
    Show(unlockDialog, true);
    if (SceneObject* d = unlockDialog.Get())
      if (SceneObject* first = d->Child(0)) first->SetActive(true);
    RestartFirstChildTween(unlockDialog);
    return;
  }
  Show(insuficientCash, true);
}

void CatSelection::unlockFunction() {
  const int p = activeObjectIdx;
  const int balance = PrefsKeys::coin.Get();
  // Checks position and balance again at the moment of buying, not just when the dialog opened.
  // The range test matters because ChargedPrice returns 0 outside 1 to 7, which a balance of 0
  // would already cover.
  if (p < 1 || p > 7 || balance < ChargedPrice(p)) return;
  BuyInSettings(ChargedPrice(p), PrefsKeys::CatKeyName(p));
}

void CatSelection::BackButtonFun() {
  Click();
  Show(loading, true);
  StartSequence(WaitForLoading(mainMenuPanel));
}

void CatSelection::UnlockYesFun() {
  Click();
  unlockFunction();
  // Closes the dialog whether or not the purchase went through.
  Show(unlockDialog, false);
}

void CatSelection::UnlockNoBtn() {
  Click();
  Show(unlockDialog, false);
}

void CatSelection::CashOKBtnFun() {
  Click();
  Show(insuficientCash, false);
}

void CatSelection::DoLoadingAnimation(SceneObject* panel) { StartSequence(WaitForLoading(Ref<SceneObject>(panel))); }

void CatSelection::GiveReward() {
  // The reward counts towards both the spendable balance and the running total: a balance of 120
  // becomes 170, and the total also rises by 50.
  PrefsKeys::coin.Set(PrefsKeys::coin.Get() + 50);
  PrefsKeys::TotalEarning.Add(50);
}

Sequence CatSelection::WaitForLoading(Ref<SceneObject> objectToActivate) {
  ProgressBar* bar = loadingbar.Get();
  // Ends a fill still running from an earlier call, so two tweens never drive the same bar.
  barFill_.Kill();
  if (bar) barFill_ = TweenBar(bar, bar->maxValue, timeToLoad);
  // The fill and this wait start together, so a timeToLoad of 1 delays the switch by one second,
  // not two.
  co_await Wait(timeToLoad);
  // The bar is looked up again because it may have gone away while the sequence was suspended; the
  // pointer taken before the wait must not be reused.
  if (ProgressBar* b = loadingbar.Get()) SetText(loadingPercentageText, "Loading ... " + Decimal(b->GetValue()) + " %");
  Show(mCam, true);
  Show(wCam, false);
  Show(objectToActivate, true);
  Show(loading, false);
  // Kept last, so the cameras and the next panel are already switched when this object goes
  // inactive.
  Owner().SetActive(false);
}

// Registers the fields and button handlers under their names. activeObjectIdx goes in as a static
// because it belongs to the class, not to one object.
void CatSelection::Describe(TypeBuilder<CatSelection>& b) {
  b.Field("lockedImage", &CatSelection::lockedImage)
      .Field("rightButton", &CatSelection::rightButton)
      .Field("leftButton", &CatSelection::leftButton)
      .Field("unlockDialog", &CatSelection::unlockDialog)
      .Field("insuficientCash", &CatSelection::insuficientCash)
      .Field("catSelectionPanel", &CatSelection::catSelectionPanel)
      .Field("mainMenuPanel", &CatSelection::mainMenuPanel)
      .Field("levelSelectionPanel", &CatSelection::levelSelectionPanel)
      .Field("loading", &CatSelection::loading)
      .Field("catList", &CatSelection::catList)
      .Field("cats", &CatSelection::cats)
      .Field("catprice", &CatSelection::catprice)
      .Field("cat2Price", &CatSelection::cat2Price)
      .Field("cat3Price", &CatSelection::cat3Price)
      .Field("cat4Price", &CatSelection::cat4Price)
      .Field("cat5Price", &CatSelection::cat5Price)
      .Field("cat6Price", &CatSelection::cat6Price)
      .Field("cat7Price", &CatSelection::cat7Price)
      .Field("cat8Price", &CatSelection::cat8Price)
      .Field("buyBtn", &CatSelection::buyBtn)
      .Field("backbutton", &CatSelection::backbutton)
      .Field("wCam", &CatSelection::wCam)
      .Field("mCam", &CatSelection::mCam)
      .Field("isLocked", &CatSelection::isLocked)
      .Field("check", &CatSelection::check)
      .Field("Isbuy", &CatSelection::Isbuy)
      .Field("totalEarningTxt", &CatSelection::totalEarningTxt)
      .Field("catpricetxt", &CatSelection::catpricetxt)
      .Field("loadingPercentageText", &CatSelection::loadingPercentageText)
      .Field("loadingbar", &CatSelection::loadingbar)
      .Field("cameraOffset", &CatSelection::cameraOffset)
      .Field("i", &CatSelection::i)
      .Field("timeToLoad", &CatSelection::timeToLoad)
      .Static("activeObjectIdx", &activeObjectIdx)
      .Operation("LeftFun", &CatSelection::LeftFun)
      .Operation("RightFun", &CatSelection::RightFun)
      .Operation("NextBtnFun", &CatSelection::NextBtnFun)
      .Operation("BackButtonFun", &CatSelection::BackButtonFun)
      .Operation("UnlockYesFun", &CatSelection::UnlockYesFun)
      .Operation("UnlockNoBtn", &CatSelection::UnlockNoBtn)
      .Operation("CashOKBtnFun", &CatSelection::CashOKBtnFun)
      .Operation("DoLoadingAnimation", &CatSelection::DoLoadingAnimation)
      .Operation("GiveReward", &CatSelection::GiveReward);
}

}  // namespace hc
