#pragma once
// The controller of the gameplay scene: it owns the in-level display (HUD) and
// its panels, spawns the house and the chosen cat, starts play, turns the end
// of a run into its outcome (score, stars, save record) and leads away from
// the level (pause, resume, restart, home, next).
//
// Outcome and pause are one-way gates within a run: once completed or failed,
// the other outcome and pause are ignored, so the outcome sequences (which wait
// in scaled time) always reach their panels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ProgressBar.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "platform/tween/Tween.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/scene/Template.h"
#include "progress/PlayerData.h"

namespace hc {

struct SceneLoad;

class GameManager : public Behaviour {
  HC_COMPONENT(GameManager)
 public:
  PlayerData data;                 // in-memory save record, loaded at the start step
  bool isLevelFailed = false;
  bool islevelCompleted = false;
  bool isgamePaused = false;
  Ref<SceneObject> mainPanel;      // start panel with the play button
  Ref<SceneObject> gamePanel;      // in-play HUD
  Ref<SceneObject> Panelcanvas;    // shown and hidden with the HUD
  Ref<SceneObject> levelCompletePanel;
  Ref<SceneObject> levelFailedPanel;
  Ref<SceneObject> rateUsPanel;
  Ref<SceneObject> pausePanel;
  Ref<SceneObject> loadingPanel;
  std::vector<std::shared_ptr<const Template>> cats;  // one per cat position
  float levelCompleteTime = 1;     // seconds of scaled time before the complete panel
  float levelFailTime = 1;         // seconds of scaled time before the failed panel
  Ref<UiText> loadingPercentageText;
  Ref<ProgressBar> loadingBar;     // value range 0 to 100
  Ref<SceneObject> backGroundMusic;
  Ref<SceneObject> soundOffLine;
  static inline Ref<GameManager> instance;
  Ref<UiText> timmer;         // timer label
  Ref<UiText> taskCollection; // task count label
  Ref<UiText> coins;          // coin balance label
  Ref<UiText> collectedCoin;  // coin award on the complete panel
  Ref<UiText> totalScore;     // score on the complete panel
  Ref<UiText> MsgDisplay;     // message line
  Ref<UiText> objectiveText;
  Ref<UiText> currentLevelText;
  Ref<UiImage> taskImage;
  Ref<UiImage> star1, star2, star3;
  Ref<ProgressBar> circularImage;  // progress ring, value range 0 to 100
  int score = 0;                   // coin awards of this run; the final score after completion
  int obtaintCoin = 0;             // the latest coin award (not a sum)
  Ref<SceneObject> gamePanelCanvas;  // hidden during an eat, drink or bath action
  Ref<SceneObject> DotingSomething;  // doing indicator; its first child shows the task picture
  bool isDoing = false;
  int totalStars = 0;
  Tween ringFill;  // the progress ring's running fill
  // The app's store page is this prefix followed by the package identifier;
  // it must end with the "id=" query key.
  std::string storeDetailsPrefix = "appstore://details?id=";

  // --- display ------------------------------------------------------------
  void CurrentLevelNoDisplay(int v);
  void DisplayTask(std::shared_ptr<const Texture> img, int total);
  void DisplayCurrentCollectedItems(int collectedItems);
  void displayCoins(int c);
  void DisplayTimer(float value);
  void DisplayMessage(std::string message);
  void CancelInvokeFun();
  void GamePanelhide();
  void GamePanelshow();
  void StartDoing();
  void doingTrue();
  void StopDoing();
  void LoadScene();  // fills the progress ring; loads no scene

  SceneObject* Catinstantiate();
  void PlayButton();
  void VibrationControl();
  // The HUD's sound button: the same switch as the main menu's, writing the
  // stored `sound` (0 muted, 1 on) and applying it at once.
  void SoundButton();

  // --- outcome ------------------------------------------------------------
  void LevelCompleted();
  void LevelFailed();
  float CalculatePercentage();
  void Displaystar();
  void RateUsButton(std::string url);

  // --- navigation ---------------------------------------------------------
  void PauseButton();
  void ResumeButton();
  void RestartButton();
  void HomeButton();
  void NextButton();

  void OnCreate() override;
  void OnStart() override;
  // Escape, the gamepad's Start and a window that loses the focus pause play;
  // Start on the pause panel resumes it as the panel's back step does.
  void OnFrame() override;

  static void Describe(TypeBuilder<GameManager>& b);

 private:
  Sequence CompletionSequence();
  Sequence FailureSequence();
  enum class PercentStyle { Loading, Bare };
  Sequence LoadingSequence(std::shared_ptr<SceneLoad> load, PercentStyle style);
  void StartLoading(std::string_view scene, PercentStyle style);
  void StartLoading(int buildIndex, PercentStyle style);
  // Restart and Home: the pause panel down, the loading panel up, then `scene`.
  void LeaveLevelFor(std::string_view scene, PercentStyle style);
  // The save record of the selected level, or nullptr (logged) when the
  // loaded record has none there.
  LevelsData* SelectedRecord();
  void SaveAndReload();
  // The frame a resume ran: the Escape that resumed (the pause panel's back
  // step runs before this behaviour's frame) must not pause again at once.
  std::int64_t resumedFrame_ = -1;
};

}  // namespace hc
