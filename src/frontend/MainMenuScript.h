#pragma once
// The main menu panel: applies the stored sound and vibration switches, asks
// for the banner, answers the device back key with the exit question, opens
// the settings dialog and the three outside links, and on Play runs the
// loading animation to the cat selection. The first Play press of an app run
// also shows an interstitial.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiText.h"

namespace hc {

class MainMenuScript : public Behaviour {
  HC_COMPONENT(MainMenuScript)
 public:
  Ref<SceneObject> MainMenuPanel;     // not read by any operation
  Ref<SceneObject> nextPanel;         // the panel Play leads to
  Ref<SceneObject> loading;           // the loading overlay
  Ref<SceneObject> exitDialogue;      // its first child carries a tween
  Ref<SceneObject> settingsDialogue;
  Ref<ProgressBar> loadingbar;        // its maximum ends the loading animation
  Ref<UiText> loadingPercentageText;
  int isMusicOn = 0;                  // not read by any operation
  Ref<UiText> totalEarningTxt;
  float timeToLoad = 1;               // seconds of the loading animation and of the wait after it
  Ref<Toggle> Sound;                  // on means muted
  Ref<Toggle> Vibs;                   // on means vibration off
  // False when the process starts; set by the first Play press; never reset.
  static inline bool isfirsttimeplay = false;

  // Where the three links lead: the maker's developer page in the store, its
  // social-network page, and the store-details prefix that the package
  // identifier follows (it must end with "id=").
  std::string moreGamesUrl = "appstore://developer?id=housecat.games";
  std::string likeUrl = "https://social.example/housecatgames";
  std::string storeDetailsPrefix = "appstore://details?id=";

  void soundCheck();
  void ViberationsCheck();
  void Exitbtn();
  void YesButton();
  void NoButton();
  void PlayButton();
  void SettingsButton();
  void SettingsCloseButton();
  void DoLoadingAnimation(SceneObject* panel);
  void MoreGames();
  void RateusButton();
  void Like();

  void OnEnable() override;
  void OnStart() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<MainMenuScript>& b);

 private:
  Sequence WaitForLoading(Ref<SceneObject> objectToActivate);
  // The earnings label: the stored TotalEarning and one space.
  void ShowEarnings();
  void OpenLink(const std::string& url);
  Tween barFill_;
  int64_t enabledFrame_ = -1;
  // Escape closed the settings dialog: the same press, still held, is no
  // back key for the menu under it.
  bool escapeSpent_ = false;
};

}  // namespace hc
