/*
 * Runs one level's screens from the start panel to the outcome and the way out. The start step
 * resets panels, sound, time scale and save record, and the play button then starts LevelManager's
 * clock. The first outcome call sets its flag and starts a delayed sequence; completion works out
 * score and stars there, writes them to the selected record and saves. Restart, home and next hand
 * over to a scene load, followed on the loading bar when it runs in the background. Coin balance,
 * task total and switches live in the stored preferences, while score and flags belong to the run.
 */
#include "level/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ads/AdsPluginScript.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/SettingsDialog.h"
#include "level/LevelManager.h"
#include "level/LevelRules.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceServices.h"
#include "platform/input/Input.h"
#include "platform/recording/ReplayPlayback.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/RunBindings.h"
#include "progress/DataManager.h"
#include "progress/PrefsKeys.h"
#include "platform/core/TypeRegistry.h"

namespace hc {
namespace {

// An empty reference is skipped, so callers can toggle a panel the scene leaves unassigned without
// checking it first.
void Show(const Ref<SceneObject>& o, bool visible) {
  if (SceneObject* p = o.Get()) p->SetActive(visible);
}
// For a component reference this toggles the object carrying it, so hiding a label hides whatever
// else sits on that object too.
template <class T>
void Show(const Ref<T>& c, bool visible) {
  if (T* p = c.Get()) p->Owner().SetActive(visible);
}
void SetText(const Ref<UiText>& label, std::string text) {
  if (UiText* t = label.Get()) t->SetText(std::move(text));
}

// The ad manager may be missing (a scene run on its own before one was made);
// play goes on without ads then.
void HideBannerAd() {
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->HideBanner();
}
void ShowInterstitialAd() {
  // A replay earns nothing and sells nothing: its recorded resume is not an ad.
  if (ReplayPlayback::Active()) return;
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowInterstitial();
}

// The master volume the stored sound switch asks for, and its HUD line.
void ApplySoundSwitch(const Ref<SceneObject>& soundOffLine) {
  const bool on = PrefsKeys::SoundOn();
  AudioListener::SetMasterVolume(on ? 1.0f : 0.0f);
  Show(soundOffLine, !on);
}

// No sound-effect player in the scene: no sound.
void Click() {
  if (SoundEffectPlayer* player = SoundEffectPlayer::Current()) player->PlayClickSound();
}

}  // namespace

// --- display ----------------------------------------------------------------

void GameManager::CurrentLevelNoDisplay(int v) { SetText(currentLevelText, "Level NO " + std::to_string(v)); }

// `total` is only displayed here. Later counts read PrefsKeys::task instead, which LevelManager
// sets right after this call, so both must be given the same number.
void GameManager::DisplayTask(std::shared_ptr<const Texture> img, int total) {
  SetText(taskCollection, "0/" + std::to_string(total));
  if (UiImage* image = taskImage.Get()) image->picture = std::move(img);
}

void GameManager::DisplayCurrentCollectedItems(int collectedItems) {
  // With 2 items collected and a stored total of 5 the label reads "2/5".
  SetText(taskCollection, std::to_string(collectedItems) + "/" + std::to_string(PrefsKeys::task.Get()));
}

// One award feeds four places: the stored balance, the lifetime earnings, the run's score and the
// latest award. A negative `c` lowers balance and score but leaves the lifetime earnings alone.
void GameManager::displayCoins(int c) {
  // A balance at the top of the range stays there rather than wrapping negative.
  const std::int64_t balance = std::int64_t{PrefsKeys::coin.Get()} + c;
  // The sum is made in 64 bits, so the clamp sees the true value: 2147483640 plus 10 gives
  // 2147483650, which is stored as 2147483647.
  PrefsKeys::coin.Set(static_cast<std::int32_t>(
      std::clamp<std::int64_t>(balance, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
  SetText(coins, std::to_string(PrefsKeys::coin.Get()));
  if (c > 0) PrefsKeys::TotalEarning.Add(c);  // the main menu's lifetime earnings
  score += c;
  obtaintCoin = c;
}

// The label takes whatever text FormatTimer returns, even when it reports the value as invalid.
// CountDown calls this before testing for the end, so the last value of a run can be zero or
// slightly negative.
void GameManager::DisplayTimer(float value) {
  bool valid = true;
  std::string text = FormatTimer(value, &valid);
  if (!valid) Log::Error("GameManager: the timer cannot show " + ShortestDecimal(value) + " seconds");
  SetText(timmer, std::move(text));
}

// Nothing here times the message out; it stays up until CancelInvokeFun hides it.
void GameManager::DisplayMessage(std::string message) {
  Show(MsgDisplay, true);
  SetText(MsgDisplay, std::move(message));
}

void GameManager::CancelInvokeFun() { Show(MsgDisplay, false); }
void GameManager::GamePanelhide() { Show(gamePanelCanvas, false); }
void GameManager::GamePanelshow() { Show(gamePanelCanvas, true); }

// Shows the indicator first, then looks for the image on its first child. If that image or the
// running level is not found, the indicator still shows, with the picture it had before.
void GameManager::StartDoing() {
  Show(DotingSomething, true);
  SceneObject* indicator = DotingSomething.Get();
  LevelManager* levels = LevelManager::instance.Get();
  LevelInfo* level = levels ? levels->RunningLevel() : nullptr;
  SceneObject* icon = indicator ? indicator->Child(0) : nullptr;
  if (UiImage* image = icon ? icon->GetComponent<UiImage>() : nullptr; image && level) image->picture = level->taskImg;
}

// `isDoing` is set even when LoadScene returns early and shows no ring. StopDoing is the
// counterpart that clears the flag and hides both indicator and ring.
void GameManager::doingTrue() {
  LoadScene();
  isDoing = true;
}

void GameManager::StopDoing() {
  Show(DotingSomething, false);
  isDoing = false;
  Show(circularImage, false);
}

void GameManager::LoadScene() {
  LevelManager* levels = LevelManager::instance.Get();
  // The text must match exactly, so a change to this objective's wording in the level data has to
  // be repeated here.
  if (levels && levels->Objecttive() == "Take a bath") return;
  ProgressBar* ring = circularImage.Get();
  if (!ring) return;
  ring->SetValue(0);
  Show(circularImage, true);
  // Not stopped when the ring hides; a later fill starts again from 0.
  ringFill.Kill();
  // Runs from the ring's current value, just set to 0, up to 100 in 2.2 seconds. Both lambdas hold
  // the ring as a raw pointer, so the tween must not outlive it; the link ties the two together.
  ringFill = Tween::To([ring] { return ring->GetValue(); }, [ring](float v) { ring->SetValue(v); }, 100, 2.2f)
                 .SetSnapping(true)
                 .SetLink(*ring);
}

// Spawns the cat at the stored index and falls back to the first one. With three templates, a
// stored 5 is logged and spawns position 0, and so does an empty slot. Callers must accept null,
// returned when the first slot cannot serve either.
SceneObject* GameManager::Catinstantiate() {
  int index = PrefsKeys::index.Get();
  if (index < 0 || index >= static_cast<int>(cats.size()) || !cats[index]) {
    // Checked only after the wanted slot has failed, so an empty first slot does not stop another
    // cat from spawning.
    if (cats.empty() || !cats[0]) {
      Log::Error("GameManager: no cat template to spawn");
      return nullptr;
    }
    Log::Error("GameManager: no cat template at position " + std::to_string(index) + "; the first cat plays");
    index = 0;
  }
  return Spawn(*cats[index]);
}

void GameManager::PlayButton() {
  Show(mainPanel, false);
  Show(gamePanel, true);
  Show(Panelcanvas, true);
  Click();
  // This flag is what opens play: LevelManager counts down only while it is set, and InPlay
  // reports it.
  if (LevelManager* levels = LevelManager::instance.Get()) levels->timmerStart = true;
}

void GameManager::SoundButton() {
  // Any stored value but 1 reads as muted, so a press from it turns sound on.
  PrefsKeys::sound.Set(PrefsKeys::SoundOn() ? 0 : 1);
  // Reads the stored switch back, so it has to follow the write above.
  ApplySoundSwitch(soundOffLine);
  Click();
}

void GameManager::VibrationControl() {
  if (!PrefsKeys::VibrationOn()) return;
  if (DeviceServices* device = DeviceServices::Current()) device->Vibrate();
}

// --- lifecycle ----------------------------------------------------------------

void GameManager::OnCreate() {
  // Set ahead of the early return below, so other code still finds the manager when the house
  // fails to load.
  instance = this;
  std::string error;
  auto house = Assets::Load<Template>("Prefabs/MainEnviornment", &error);
  if (!house) {
    Log::Error(error.empty() ? "GameManager: Prefabs/MainEnviornment is missing" : error);
    return;
  }
  Spawn(*house);
}

void GameManager::OnStart() {
  HideBannerAd();
  Show(circularImage, false);
  score = 0;
  Show(MsgDisplay, false);
  Show(mainPanel, true);
  Show(gamePanel, false);
  Show(Panelcanvas, false);
  ApplySoundSwitch(soundOffLine);
  SetText(coins, std::to_string(PrefsKeys::coin.Get()));
  // A pause sets the scale to 0, and restart and home leave it there. Without this reset the
  // countdown and the outcome waits of the new run would stand still.
  Time::SetTimeScale(1);
  // Starting from a default record means a missing manager or a failed load leaves that default,
  // not whatever was held before.
  data = PlayerData{};
  if (DataManager* files = DataManager::Instance()) {
    if (auto loaded = files->Load()) data = std::move(*loaded);
  }
  // The size becomes an int before the subtraction, so an empty list logs -1; unsigned arithmetic
  // would wrap to a huge number.
  Log::Info(std::to_string(static_cast<int>(data.levels.size()) - 1));
}

void GameManager::OnFrame() {
  // Read once for both branches, because the same press resumes a paused game and pauses a running
  // one.
  const bool start = Input::GetPadButtonDown(PadButton::Start);
  if (isgamePaused) {
    // Escape reaches the pause panel's back step through its focus scope;
    // Start is no back key elsewhere, so it is answered here.
    SceneObject* panel = pausePanel.Get();
    // With the pause panel missing or hidden, `scope` stays null and Start does nothing.
    FocusScope* scope = panel && panel->ActiveInHierarchy() ? panel->GetComponent<FocusScope>() : nullptr;
    // Not from under the settings dialog: play would start behind it. A
    // pause key the player bound away from Escape resumes as Start does.
    // (Escape itself reaches the panel's back step through the focus scope.)
    const bool boundPause = TouchInput::GetKeyDown(Key::Escape) && !Input::GetKeyDown(Key::Escape);
    if ((start || boundPause) && scope && !Engine::Current().FindComponent<SettingsDialog>())
      RunBindings(scope->onBack, *panel, "GameManager");
    // Returning here keeps the press that has just resumed play from reaching the pause check
    // below in the same frame.
    return;
  }
  // Only a level in play pauses: not its start panel, an outcome or a load.
  SceneObject* hud = gamePanel.Get();
  SceneObject* loadingOverlay = loadingPanel.Get();
  // A missing HUD counts as not in play, while a missing loading panel counts as no load running.
  if (!hud || !hud->ActiveInHierarchy() || (loadingOverlay && loadingOverlay->ActiveInHierarchy())) return;
  if (Time::FrameCount() == resumedFrame_) return;
  // Escape means the player's pause key (Escape unless rebound).
  if (TouchInput::GetKeyDown(Key::Escape) || start || Input::FocusLostThisFrame()) PauseButton();
}

// --- outcome --------------------------------------------------------------------

void GameManager::LevelCompleted() {
  // A repeated call ends here, so one completion starts one sequence and its award is computed and
  // saved once.
  if (islevelCompleted || isLevelFailed) return;
  islevelCompleted = true;
  // Freezes the remaining time at the moment of completion. FinalScore reads it only after the
  // wait, so a clock left running would cost the player about `levelCompleteTime` seconds of it.
  if (LevelManager* levels = LevelManager::instance.Get()) levels->timmerStart = false;
  Show(backGroundMusic, false);
  if (auto* source = GetComponent<AudioSource>()) source->Stop();
  Log::Info("********* LevelCompleted ********");
  VibrationControl();
  if (SoundEffectPlayer* player = SoundEffectPlayer::Current()) player->PlayLevelCompleteSound();
  StartSequence(CompletionSequence());
}

Sequence GameManager::CompletionSequence() {
  co_await Wait(levelCompleteTime);
  Show(levelCompletePanel, true);
  SetText(collectedCoin, std::to_string(obtaintCoin));
  LevelManager* levels = LevelManager::instance.Get();
  // Until now `score` held the run's coin awards; from here it holds the final score. Running this
  // twice would feed the final score back in as coins. Without a level manager the remaining time
  // counts as 0.
  score = FinalScore(levels ? levels->timmer : 0.0f, score);
  SetText(totalScore, std::to_string(score));
  // Rates `score`, so it must follow the line above, and sets `totalStars`, which the record below
  // stores.
  Displaystar();

  LevelsData* record = SelectedRecord();
  if (!record) co_return;  // nothing to record; never overwrite the file with less
  // Taken before the flag is overwritten, since it decides whether stars and unlock are written. A
  // level first finished with 2 stars keeps 2 in the record after a later run with 3.
  const bool completedBefore = record->isLevelCompleted;
  record->isLevelCompleted = true;
  if (!completedBefore) {
    record->startsCollected = totalStars;
    const int index = LevelSelectionScript::selectedLevelIndex;
    // With 10 levels, index 8 unlocks entry 9, while index 9 is the last and has no successor to
    // unlock.
    if (index < static_cast<int>(data.levels.size()) - 1) data.levels[index + 1].islevelUnlocked = true;
  }
  // The reload can replace `data`, and `record` points into it, so `record` must not be used after
  // this call.
  SaveAndReload();
}

float GameManager::CalculatePercentage() { return ScorePercentage(score); }

void GameManager::Displaystar() {
  Log::Info(std::to_string(score));
  const float p = CalculatePercentage();
  Log::Info(ShortestDecimal(p));
  totalStars = StarsForPercentage(p);
  // The first star shows for any completed run. With `totalStars` at 2 the second shows as well
  // and the third is hidden.
  Show(star1, true);
  Show(star2, totalStars >= 2);
  Show(star3, totalStars >= 3);
}

// Unlike completion this writes nothing to the save record, and it leaves the clock flag to
// CountDown, which clears it after this call returns.
void GameManager::LevelFailed() {
  if (isLevelFailed || islevelCompleted) return;
  Show(backGroundMusic, false);
  isLevelFailed = true;
  if (auto* source = GetComponent<AudioSource>()) source->Stop();
  if (SoundEffectPlayer* player = SoundEffectPlayer::Current()) player->PlayLevelFailedSound();
  Log::Info("********* LevelFailed ********");
  StartSequence(FailureSequence());
}

Sequence GameManager::FailureSequence() {
  co_await Wait(levelFailTime);
  Show(levelFailedPanel, true);
}

void GameManager::RateUsButton(std::string /*url: the store page comes from the setting*/) {
  Click();
  const std::string_view key = "id=";
  // The length test must come first: the subtraction is unsigned, so a prefix of 2 characters
  // minus 3 would wrap and make substr throw.
  if (storeDetailsPrefix.size() >= key.size() &&
      std::string_view(storeDetailsPrefix).substr(storeDetailsPrefix.size() - key.size()) == key) {
    if (DeviceServices* device = DeviceServices::Current()) device->OpenUrl(storeDetailsPrefix + device->PackageId());
  } else {
    Log::Error("GameManager: storeDetailsPrefix must end with \"id=\"; the store page was not opened");
  }
  // Reached on the error path too, so the press is recorded and the panel closes even if no page
  // was opened.
  PrefsKeys::RateUs.Set(1);
  Show(rateUsPanel, false);
}

// --- navigation -------------------------------------------------------------------

void GameManager::PauseButton() {
  if (islevelCompleted || isLevelFailed || isgamePaused) return;
  // Mutes the listener directly and leaves the stored switch alone, so ResumeButton can bring back
  // the player's own choice through ApplySoundSwitch.
  AudioListener::SetMasterVolume(0);
  Time::SetTimeScale(0);
  Click();
  isgamePaused = true;
  Show(pausePanel, true);
}

void GameManager::ResumeButton() {
  ApplySoundSwitch(soundOffLine);
  ShowInterstitialAd();
  Time::SetTimeScale(1);
  Show(pausePanel, false);
  isgamePaused = false;
  Click();
  // OnFrame compares against this. A resume in frame 120 blocks pausing for the rest of that
  // frame, and from frame 121 on it works again.
  resumedFrame_ = Time::FrameCount();
}

void GameManager::RestartButton() { LeaveLevelFor("GamePlay", PercentStyle::Loading); }

void GameManager::HomeButton() { LeaveLevelFor("Home", PercentStyle::Bare); }

void GameManager::LeaveLevelFor(std::string_view scene, PercentStyle style) {
  ApplySoundSwitch(soundOffLine);
  ShowInterstitialAd();
  Show(loadingPanel, true);
  // With this flag clear OnFrame would be free to pause again; the loading panel raised above is
  // what holds it back.
  isgamePaused = false;
  Click();
  Show(pausePanel, false);
  StartLoading(scene, style);
}

void GameManager::NextButton() {
  ShowInterstitialAd();
  Show(loadingPanel, true);
  Click();
  LevelsData* record = SelectedRecord();
  if (!record) {
    // Nothing to advance from (logged): take the overlay down again rather
    // than leave the player behind a loading bar that never moves.
    Show(loadingPanel, false);
    return;
  }
  if (!record->isLevelCompleted) return;
  // A reference, so the increment below moves the shared selection itself, which LevelManager
  // reads when the reloaded scene builds its level.
  int& index = LevelSelectionScript::selectedLevelIndex;
  // With 10 levels, index 3 becomes 4 and the scene reloads, while index 9 has no next level and
  // leads home.
  if (index < static_cast<int>(data.levels.size()) - 1) {
    data.levels[index + 1].islevelUnlocked = true;
    ++index;
    // Loads the active scene again; only the changed selection makes it a different level.
    StartLoading(Engine::Current().ActiveScene().buildIndex, PercentStyle::Loading);
  } else {
    Engine::Current().LoadScene("Home");
  }
  SaveAndReload();
}

// Takes the scene by name; the overload below takes a build index, as NextButton has for the
// active scene.
void GameManager::StartLoading(std::string_view scene, PercentStyle style) {
  StartSequence(LoadingSequence(Engine::Current().LoadSceneInBackground(scene), style));
}

void GameManager::StartLoading(int buildIndex, PercentStyle style) {
  StartSequence(LoadingSequence(Engine::Current().LoadSceneInBackground(buildIndex), style));
}

// `load` is held by value because the coroutine outlives the call that started it; a reference
// would dangle after the first suspension.
Sequence GameManager::LoadingSequence(std::shared_ptr<SceneLoad> load, PercentStyle style) {
  // Driven by frames, not game time, so the bar moves while paused.
  while (!load->isDone) {
    float shown = 0;
    if (ProgressBar* bar = loadingBar.Get()) {
      bar->SetValue(static_cast<float>(LoadingBarValue(load->progress)));
      // The label takes its number back from the bar, so the two agree. Without a bar it stays at
      // 0.
      shown = bar->GetValue();
    }
    const std::string value = ShortestDecimal(shown);
    // At 45 this reads "Loading 45%" in the Loading style and "45%" in the Bare one.
    SetText(loadingPercentageText, style == PercentStyle::Loading ? "Loading " + value + "%" : value + "%");
    co_await NextFrame();
  }
  if (!load->error.empty()) {
    // The scene stays; let the player go on rather than sit behind the overlay.
    Log::Error("GameManager: " + load->error);
    Show(loadingPanel, false);
  }
}

// The result points into `data.levels` and is good only until `data` is replaced. The logged
// number counts from 1, so index 4 is reported as level 5.
LevelsData* GameManager::SelectedRecord() {
  const int index = LevelSelectionScript::selectedLevelIndex;
  if (index < 0 || index >= static_cast<int>(data.levels.size())) {
    Log::Error("GameManager: the save record has no level " + std::to_string(index + 1) + "; nothing recorded");
    return nullptr;
  }
  return &data.levels[index];
}

void GameManager::SaveAndReload() {
  DataManager* files = DataManager::Instance();
  if (!files) return;  // logged by Instance(); the record stays in memory
  files->Save(data);
  // If the reload yields nothing, the record just passed to Save stays in use.
  if (auto fresh = files->Load()) data = std::move(*fresh);
}

// The strings are separate from the C++ names, so renaming a member does not change the name it is
// registered under. Members left out, such as `data`, `ringFill` and `resumedFrame_`, are not
// registered.
void GameManager::Describe(TypeBuilder<GameManager>& b) {
  b.Field("isLevelFailed", &GameManager::isLevelFailed)
      .Field("islevelCompleted", &GameManager::islevelCompleted)
      .Field("isgamePaused", &GameManager::isgamePaused)
      .Field("mainPanel", &GameManager::mainPanel)
      .Field("gamePanel", &GameManager::gamePanel)
      .Field("Panelcanvas", &GameManager::Panelcanvas)
      .Field("levelCompletePanel", &GameManager::levelCompletePanel)
      .Field("levelFailedPanel", &GameManager::levelFailedPanel)
      .Field("rateUsPanel", &GameManager::rateUsPanel)
      .Field("pausePanel", &GameManager::pausePanel)
      .Field("loadingPanel", &GameManager::loadingPanel)
      .Field("cats", &GameManager::cats)
      .Field("levelCompleteTime", &GameManager::levelCompleteTime)
      .Field("levelFailTime", &GameManager::levelFailTime)
      .Field("loadingPercentageText", &GameManager::loadingPercentageText)
      .Field("loadingBar", &GameManager::loadingBar)
      .Field("backGroundMusic", &GameManager::backGroundMusic)
      .Field("soundOffLine", &GameManager::soundOffLine)
      .Field("timmer", &GameManager::timmer)
      .Field("taskCollection", &GameManager::taskCollection)
      .Field("coins", &GameManager::coins)
      .Field("collectedCoin", &GameManager::collectedCoin)
      .Field("totalScore", &GameManager::totalScore)
      .Field("MsgDisplay", &GameManager::MsgDisplay)
      .Field("objectiveText", &GameManager::objectiveText)
      .Field("currentLevelText", &GameManager::currentLevelText)
      .Field("taskImage", &GameManager::taskImage)
      .Field("star1", &GameManager::star1)
      .Field("star2", &GameManager::star2)
      .Field("star3", &GameManager::star3)
      .Field("circularImage", &GameManager::circularImage)
      .Field("score", &GameManager::score)
      .Field("obtaintCoin", &GameManager::obtaintCoin)
      .Field("gamePanelCanvas", &GameManager::gamePanelCanvas)
      .Field("DotingSomething", &GameManager::DotingSomething)
      .Field("isDoing", &GameManager::isDoing)
      .Field("totalStars", &GameManager::totalStars)
      .Field("storeDetailsPrefix", &GameManager::storeDetailsPrefix)
      .Operation("CurrentLevelNoDisplay", &GameManager::CurrentLevelNoDisplay)
      .Operation("DisplayCurrentCollectedItems", &GameManager::DisplayCurrentCollectedItems)
      .Operation("displayCoins", &GameManager::displayCoins)
      .Operation("DisplayTimer", &GameManager::DisplayTimer)
      .Operation("DisplayMessage", &GameManager::DisplayMessage)
      .Operation("CancelInvokeFun", &GameManager::CancelInvokeFun)
      .Operation("GamePanelhide", &GameManager::GamePanelhide)
      .Operation("GamePanelshow", &GameManager::GamePanelshow)
      .Operation("StartDoing", &GameManager::StartDoing)
      .Operation("doingTrue", &GameManager::doingTrue)
      .Operation("StopDoing", &GameManager::StopDoing)
      .Operation("LoadScene", &GameManager::LoadScene)
      .Operation("PlayButton", &GameManager::PlayButton)
      .Operation("VibrationControl", &GameManager::VibrationControl)
      .Operation("SoundButton", &GameManager::SoundButton)
      .Operation("LevelCompleted", &GameManager::LevelCompleted)
      .Operation("LevelFailed", &GameManager::LevelFailed)
      .Operation("Displaystar", &GameManager::Displaystar)
      .Operation("RateUsButton", &GameManager::RateUsButton)
      .Operation("PauseButton", &GameManager::PauseButton)
      .Operation("ResumeButton", &GameManager::ResumeButton)
      .Operation("RestartButton", &GameManager::RestartButton)
      .Operation("HomeButton", &GameManager::HomeButton)
      .Operation("NextButton", &GameManager::NextButton);
}

}  // namespace hc
