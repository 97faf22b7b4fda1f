#pragma once
// The cat shop, working from the saved cat records: price or "Owned", the
// coin balance, buy and select, the unlock confirmation, the two stat bars,
// and the rewarded video that earns 100 coins while the shop is on screen.
#include <optional>

#include "ads/RewardEvent.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiText.h"
#include "progress/PlayerData.h"

namespace hc {

class CatSelectionDataManager : public Behaviour {
  HC_COMPONENT(CatSelectionDataManager)
 public:
  // The saved records, loaded at the start step; empty until then or when
  // the save file gives none.
  std::optional<PlayerData> data;
  Ref<UiText> price;        // the shown cat's price, or "Owned"
  Ref<UiText> totalCash;    // the coin balance
  Ref<SceneObject> unloackPanel;   // the unlock confirmation
  Ref<SceneObject> errorMsgPanel;  // the not-enough-coins message
  Ref<SceneObject> Selectbtn;
  Ref<SceneObject> BuyBtn;
  Ref<SceneObject> levelSelectionPanel;
  Ref<SceneObject> catSelectionPanel;
  Ref<SceneObject> MainmenuPanel;
  Ref<ProgressBar> jumpSlider;  // the cat's jumpSpeed
  Ref<ProgressBar> moveSlider;  // the cat's speed
  static inline Ref<CatSelectionDataManager> instance;

  void DisplayPrice(int index);
  void BuyFunctionality();
  void UnlockYesFun();
  void SelectedCat();
  void Backbtn();
  void Showadd();
  void GiveReward();

  void OnCreate() override { instance = this; }
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<CatSelectionDataManager>& b);

 private:
  void unlockFunction();
  void LoadSaveData();
  CatData* Record(int index);
  void TweenBars(const CatData& record);
  Tween jumpTween_, moveTween_;
  RewardEvent::Id rewardListener_ = 0;
};

}  // namespace hc
