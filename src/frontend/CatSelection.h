#pragma once
// The cat selection view that keeps its lock state in the stored settings:
// one key per cat position (`cat1` ... `cat8`) and the coin balance. Browses
// the previews, shows the lock, the price or "Unlocked", buys a locked cat
// with coins through a confirmation, and moves on to the level selection or
// back to the main menu. The panel's own camera shows the previews while it
// is enabled; the menu camera comes back when the panel is left.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiText.h"

namespace hc {

class CatSelection : public Behaviour {
  HC_COMPONENT(CatSelection)
 public:
  static inline Ref<CatSelection> instance;
  Ref<SceneObject> lockedImage;
  Ref<SceneObject> rightButton;
  Ref<SceneObject> leftButton;
  Ref<SceneObject> unlockDialog;     // its first child carries a tween
  Ref<SceneObject> insuficientCash;
  Ref<SceneObject> catSelectionPanel;  // not read by any operation
  Ref<SceneObject> mainMenuPanel;      // where back leads
  Ref<SceneObject> levelSelectionPanel;  // where next leads
  Ref<SceneObject> loading;
  std::vector<Ref<SceneObject>> catList;  // one entry per cat position
  std::vector<Ref<SceneObject>> cats;     // parallel to catList, shown and hidden with it
  std::vector<int> catprice;              // the price shown per position
  int cat2Price = 0, cat3Price = 0, cat4Price = 0, cat5Price = 0, cat6Price = 0, cat7Price = 0, cat8Price = 0;
  Ref<SceneObject> buyBtn;     // its first child carries a tween
  Ref<SceneObject> backbutton; // not read by any operation
  Ref<SceneObject> wCam;       // the camera of the cat previews
  Ref<SceneObject> mCam;       // the menu camera
  bool isLocked = false;       // the shown cat is locked; refreshed every frame
  bool check = false;          // not read by any operation
  bool Isbuy = false;          // not read by any operation
  Ref<UiText> totalEarningTxt; // the coin balance
  Ref<UiText> catpricetxt;     // the price, or "Unlocked"
  Ref<UiText> loadingPercentageText;
  Ref<ProgressBar> loadingbar;
  Vec3 cameraOffset{0};        // not read by any operation
  int i = 0;                   // not read by any operation
  float timeToLoad = 1;        // seconds of the loading animation and of the wait after it
  static inline int activeObjectIdx = 0;  // position of the cat now shown

  void LeftFun();
  void RightFun();
  void NextBtnFun();
  void BackButtonFun();
  void UnlockYesFun();
  void UnlockNoBtn();
  void CashOKBtnFun();
  void DoLoadingAnimation(SceneObject* panel);
  void GiveReward();

  // The coins position `position` costs; 0 (no charged price) outside 1 to 7.
  int ChargedPrice(int position) const;

  void OnCreate() override { instance = this; }
  void OnStart() override { activeObjectIdx = 0; }
  void OnEnable() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<CatSelection>& b);

 private:
  void setLeftRightButtons(int number, int min, int max);
  void setLocks();
  void showDialogs();
  void unlockFunction();
  void HideAllPreviews();
  void ShowPreviews(int position);
  void Browse(int step);
  Sequence WaitForLoading(Ref<SceneObject> objectToActivate);
  Tween barFill_;
};

}  // namespace hc
