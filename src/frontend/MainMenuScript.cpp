#include "frontend/MainMenuScript.h"

#include "ads/AdsPluginScript.h"
#include "frontend/FrontendUi.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceServices.h"
#include "platform/input/Input.h"
#include "progress/PrefsKeys.h"

namespace hc {
using frontend::Show;
using frontend::SetText;
using frontend::Click;
using frontend::RestartFirstChildTween;
using frontend::Decimal;
using frontend::TweenBar;

void MainMenuScript::OnStart() {
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->RequestBanner(AdsPluginScript::AdPosition::TopRight);
  Time::SetTimeScale(1);
  ShowEarnings();
  // The switches' change operations run when their state is set here; they
  // write back what was read, so a stored 0 or 1 stays as it was.
  if (PrefsKeys::sound.Get() == 1) {
    AudioListener::SetMasterVolume(1);
  } else {
    if (Toggle* t = Sound.Get()) t->SetIsOn(true);
    AudioListener::SetMasterVolume(0);
  }
  if (PrefsKeys::vibration.Get() == 0)
    if (Toggle* t = Vibs.Get()) t->SetIsOn(true);
}

void MainMenuScript::ShowEarnings() {
  // Lifetime earnings are never less than what the player holds: a save from
  // before they were counted starts from the balance.
  if (PrefsKeys::TotalEarning.Get() < PrefsKeys::coin.Get()) PrefsKeys::TotalEarning.Set(PrefsKeys::coin.Get());
  SetText(totalEarningTxt, std::to_string(PrefsKeys::TotalEarning.Get()) + " ");
}

void MainMenuScript::OnEnable() {
  enabledFrame_ = Time::FrameCount();
  // Back from the cat screens, a video's coins count at once.
  ShowEarnings();
}

void MainMenuScript::OnFrame() {
  // Held, not pressed: each frame of a held back key opens the question again.
  // The press that brought this panel back (back from the cat selection) is
  // not also a press on it.
  if (Time::FrameCount() == enabledFrame_) return;
  // Over the settings dialog Escape is that dialog's back step (it closes
  // it); the exit question waits until the menu itself is on top.
  if (SceneObject* settings = settingsDialogue.Get(); settings && settings->ActiveInHierarchy()) return;
  // Stays true while the key that closed the settings is held. The frame that first sees it
  // released clears the flag and still returns, so the exit question needs a new press.
  if (escapeSpent_) {
    escapeSpent_ = Input::GetKey(Key::Escape);
    return;
  }
  if (Input::GetKey(Key::Escape)) Exitbtn();
}

// Change operation of the sound switch: on stores 0 and mutes at once, off stores 1 and restores
// full volume. The stored value is what OnStart reads on the next visit.
void MainMenuScript::soundCheck() {
  Toggle* t = Sound.Get();
  if (!t) return;
  if (t->IsOn()) {
    PrefsKeys::sound.Set(0);
    t->SetIsOnWithoutNotify(true);
    AudioListener::SetMasterVolume(0);
  } else {
    PrefsKeys::sound.Set(1);
    AudioListener::SetMasterVolume(1);
  }
}

void MainMenuScript::ViberationsCheck() {
  Toggle* t = Vibs.Get();
  if (!t) return;
  if (t->IsOn()) {
    PrefsKeys::vibration.Set(0);
  } else {
    // Turning vibration back on gives one buzz as a sample. OnStart only ever sets this switch to
    // on, which takes the other branch, so restoring the stored choice does not buzz.
    if (DeviceServices* device = DeviceServices::Current()) device->Vibrate();
    PrefsKeys::vibration.Set(1);
  }
}

// Called by the button and by OnFrame on each frame of a held Escape, so it has to stand being
// repeated; every call starts the dialog's tween again.
void MainMenuScript::Exitbtn() {
  Click();
  Show(exitDialogue, true);
  RestartFirstChildTween(exitDialogue);
}

void MainMenuScript::YesButton() {
  Click();
  if (DeviceServices* device = DeviceServices::Current()) device->Quit();
}

void MainMenuScript::NoButton() {
  Click();
  Show(exitDialogue, false);
}

// The flag is static, so coming back to the menu does not show the interstitial again within the
// same run. It is set even when there is no ads instance, which uses up the one chance.
void MainMenuScript::PlayButton() {
  if (!isfirsttimeplay) {
    if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowInterstitial();
    isfirsttimeplay = true;
  }
  Click();
  Show(loading, true);
  StartSequence(WaitForLoading(nextPanel));
}

void MainMenuScript::SettingsButton() {
  Click();
  Show(settingsDialogue, true);
}

void MainMenuScript::SettingsCloseButton() {
  Click();
  // True only if Escape is down at the moment of closing. A close by pointer leaves it false, and
  // the menu then answers the next Escape without waiting for a release.
  escapeSpent_ = Input::GetKey(Key::Escape);
  Show(settingsDialogue, false);
}

// Runs the same animation as Play, but towards a panel the caller picks. The pointer is wrapped in
// a Ref because the sequence uses it only after timeToLoad has passed.
void MainMenuScript::DoLoadingAnimation(SceneObject* panel) { StartSequence(WaitForLoading(Ref<SceneObject>(panel))); }

Sequence MainMenuScript::WaitForLoading(Ref<SceneObject> objectToActivate) {
  ProgressBar* bar = loadingbar.Get();
  // Stops the fill of an earlier run, so that two tweens do not drive the same bar.
  barFill_.Kill();
  if (bar) barFill_ = TweenBar(bar, bar->maxValue, timeToLoad);
  co_await Wait(timeToLoad);
  // The bar is fetched again because it may have gone during the wait. The text is written once,
  // at the end, with the value the bar has reached.
  if (ProgressBar* b = loadingbar.Get()) SetText(loadingPercentageText, "Loading ... " + Decimal(b->GetValue()) + " %");
  // The target appears and this panel goes while the overlay is still up; the overlay is hidden
  // last, so the swap happens behind it.
  Show(objectToActivate, true);
  Owner().SetActive(false);
  Show(loading, false);
}

void MainMenuScript::OpenLink(const std::string& url) {
  if (DeviceServices* device = DeviceServices::Current()) device->OpenUrl(url);
}

void MainMenuScript::MoreGames() {
  Click();
  OpenLink(moreGamesUrl);
}

// The package identifier is appended directly to the prefix, with nothing in between, which is why
// the prefix must already end in the query key.
void MainMenuScript::RateusButton() {
  Click();
  // A prefix that does not end in the query key would open a wrong page.
  const std::string_view key = "id=";
  if (!storeDetailsPrefix.ends_with(key)) {
    Log::Error("MainMenuScript: storeDetailsPrefix must end with \"id=\"; the store page was not opened");
    return;
  }
  if (DeviceServices* device = DeviceServices::Current()) device->OpenUrl(storeDetailsPrefix + device->PackageId());
}

void MainMenuScript::Like() {
  Click();
  OpenLink(likeUrl);
}

// isfirsttimeplay goes through Static because it belongs to the class and not to one menu object.
// WaitForLoading and OpenLink are not registered; they are reached through the operations that use
// them.
void MainMenuScript::Describe(TypeBuilder<MainMenuScript>& b) {
  b.Field("MainMenuPanel", &MainMenuScript::MainMenuPanel)
      .Field("nextPanel", &MainMenuScript::nextPanel)
      .Field("loading", &MainMenuScript::loading)
      .Field("exitDialogue", &MainMenuScript::exitDialogue)
      .Field("settingsDialogue", &MainMenuScript::settingsDialogue)
      .Field("loadingbar", &MainMenuScript::loadingbar)
      .Field("loadingPercentageText", &MainMenuScript::loadingPercentageText)
      .Field("isMusicOn", &MainMenuScript::isMusicOn)
      .Field("totalEarningTxt", &MainMenuScript::totalEarningTxt)
      .Field("timeToLoad", &MainMenuScript::timeToLoad)
      .Field("Sound", &MainMenuScript::Sound)
      .Field("Vibs", &MainMenuScript::Vibs)
      .Field("moreGamesUrl", &MainMenuScript::moreGamesUrl)
      .Field("likeUrl", &MainMenuScript::likeUrl)
      .Field("storeDetailsPrefix", &MainMenuScript::storeDetailsPrefix)
      .Static("isfirsttimeplay", &isfirsttimeplay)
      .Operation("soundCheck", &MainMenuScript::soundCheck)
      .Operation("ViberationsCheck", &MainMenuScript::ViberationsCheck)
      .Operation("Exitbtn", &MainMenuScript::Exitbtn)
      .Operation("YesButton", &MainMenuScript::YesButton)
      .Operation("NoButton", &MainMenuScript::NoButton)
      .Operation("PlayButton", &MainMenuScript::PlayButton)
      .Operation("SettingsButton", &MainMenuScript::SettingsButton)
      .Operation("SettingsCloseButton", &MainMenuScript::SettingsCloseButton)
      .Operation("DoLoadingAnimation", &MainMenuScript::DoLoadingAnimation)
      .Operation("MoreGames", &MainMenuScript::MoreGames)
      .Operation("RateusButton", &MainMenuScript::RateusButton)
      .Operation("Like", &MainMenuScript::Like);
}

}  // namespace hc
