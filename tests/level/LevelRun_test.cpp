/*
 * Plays a gameplay scene built in code, frame by frame, from the start panel through pause,
 * completion or failure to the next scene load. SetUp prepares the engine, its systems and a save
 * directory without a save file. Build then chooses the level, creates the managers and HUD
 * objects and runs one frame so that their start steps take effect. Tests press buttons by calling
 * GameManager methods, let time pass with Frames, and read the outcome from HUD objects, stored
 * settings, the save, the simulated ads and the log. The selected level, stored settings, time
 * scale, master volume and log are reached through static members, so a test that runs several
 * cases calls SetUp and Build again for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <memory>
#include <optional>

#include "frontend/LevelSelectionScript.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/LevelRules.h"
#include "ads/AdsPluginScript.h"
#include "ads/AdsTypes.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceServices.h"
#include "platform/rig/OrbitRig.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/TempDir.h"
#include "progress/DataManager.h"
#include "support/HeadlessEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/AudioScript.h"

namespace hc {
namespace {

// A scene source whose scenes take four frames to prepare and hold nothing.
struct SlowSource : SceneSource {
  struct Job : SceneLoadJob {
    // Grows by a quarter per call and stops at 1, so preparation is complete on the fourth call.
    float done = 0;
    float Advance(std::string&) override { return done = std::min(1.0f, done + 0.25f); }
    bool Instantiate(Engine&, Scene&, std::string&) override { return true; }
  };
  std::unique_ptr<SceneLoadJob> Begin(std::string_view, std::string&) override { return std::make_unique<Job>(); }
};

// A scene source whose loads stand at `progress` of their preparation until
// told otherwise; 0.5 / 0.9 reports a load progress of exactly 0.5.
struct HeldSource : SceneSource {
  // Static, so the value belongs to the source type and not to one job: changing it moves loads
  // that are already under way.
  static inline float progress = 0.5f / 0.9f;
  struct Job : SceneLoadJob {
    float Advance(std::string&) override { return progress; }
    bool Instantiate(Engine&, Scene&, std::string&) override { return true; }
  };
  std::unique_ptr<SceneLoadJob> Begin(std::string_view, std::string&) override { return std::make_unique<Job>(); }
};

// `levels` must be at least 1, because the first record is written without a check. Only that
// first level starts unlocked.
PlayerData Record(int levels) {
  PlayerData d;
  d.levels.resize(levels);
  d.levels[0].islevelUnlocked = true;
  d.cats.resize(2);
  return d;
}

// A gameplay scene made in code: the controller, the level manager with
// `levels` definitions (level i has 10 * (i + 1) seconds and i + 1 targets,
// its start at x = i), one label object per HUD field.
class LevelRun : public test::HeadlessEngine {
 protected:
  // Also called in the middle of a test to begin another case. It then replaces the systems and
  // the pointers kept below, so Build has to follow before the managers are used again.
  void SetUp() override {
    hud = 0;
    SetPersistentDataPath(dir.path());
    // The directory outlives a second SetUp, so a save from the previous case is removed here;
    // otherwise the save owner would find it and not write its default record.
    Unwrite();
    engine.SetSceneSource(std::make_unique<SlowSource>());
    engine.AddSystem(CreateAudioSystem(true));
    engine.AddSystem(std::make_unique<TweenSystem>());
    // The position in this list is the build index: Home is 0 and GamePlay is 1.
    engine.SetBuildList({"Home", "GamePlay"});
    device = engine.AddSystem(CreateDeviceServices(true, DeviceConfig{}));
    // Ads fill only when a test says so: an interstitial asked for is "not ready".
    AdServiceConfig manual;
    std::string error;
    ParseAdServiceConfig(R"({"main": {"banner": {"fill": "manual"}, "rectangle": {"fill": "manual"},
        "interstitial": {"fill": "manual"}, "rewarded": {"fill": "manual"}, "native": {"fill": "manual"}},
        "second": {"initializeAfter": -1, "interstitial": {"fill": "manual"}}})", manual, error);
    // Points into the service held by the ads system, which the engine owns. The config has been
    // moved from by now and must not be read again.
    adService = &engine.AddSystem(std::make_unique<AdsSystem>(std::move(manual)))->Service();
    ads = engine.CreateObject("Ads")->AddComponent<AdsPluginScript>();
    engine.Frame(0.1f);  // the ad manager's start step
    // Tests expect exact message counts such as 1; without this, lines from the setup or from an
    // earlier case would be counted too.
    Log::Clear();
  }
  // Counts requests by the message an unfilled interstitial leaves. It holds only while no
  // interstitial has been reported loaded, since one that can be shown does not end in this
  // message.
  static int InterstitialRequests() { return Log::Count("Interstitial is not ready yet"); }

  // `levels` is the number of definitions in the scene and `saved` the number of records in the
  // save. They may differ: 5 definitions with 10 records let index 5 be recorded though no
  // definition has it.
  void Build(int levels, int selected, int saved = 10) {
    // Must be set before the last line's frame, in which the level manager's start step picks the
    // level.
    LevelSelectionScript::selectedLevelIndex = selected;
    // The save owner comes first, as in the scene data; with no file yet it
    // writes this default record.
    SceneObject* files = engine.CreateUnborn("DataManager", nullptr, nullptr);
    // The record is assigned while the object is still unborn, so it is in place when Birth brings
    // the component to life.
    files->AddComponent<DataManager>()->playerData = std::make_shared<const PlayerData>(Record(saved));
    engine.Birth({files});
    SceneObject* sounds = engine.CreateObject("Audio");
    sounds->AddComponent<AudioSource>();
    audio = sounds->AddComponent<AudioScript>();
    audio->clickClip = Clip("click");
    audio->levelCompleteClip = Clip("complete");
    audio->levelfailed = Clip("failed");
    audio->coinSound = Clip("coin");
    game = engine.CreateObject("Game")->AddComponent<GameManager>();
    // Walks the addresses of the fields so that each reference gets an object of its own; the
    // running number keeps the names distinct.
    for (auto* f : {&game->mainPanel, &game->gamePanel, &game->Panelcanvas, &game->levelCompletePanel,
                    &game->levelFailedPanel, &game->rateUsPanel, &game->pausePanel, &game->loadingPanel,
                    &game->backGroundMusic, &game->soundOffLine, &game->gamePanelCanvas})
      *f = engine.CreateObject("hud" + std::to_string(hud++));
    for (auto* f : {&game->loadingPercentageText, &game->timmer, &game->taskCollection, &game->coins,
                    &game->collectedCoin, &game->totalScore, &game->MsgDisplay, &game->objectiveText,
                    &game->currentLevelText})
      *f = engine.CreateObject("text" + std::to_string(hud++))->AddComponent<UiText>();
    for (auto* f : {&game->taskImage, &game->star1, &game->star2, &game->star3})
      *f = engine.CreateObject("image" + std::to_string(hud++))->AddComponent<UiImage>();
    for (auto* f : {&game->loadingBar, &game->circularImage}) {
      // A percent scale in whole steps, which lets tests compare with exact values such as 56 or
      // 100.
      auto* bar = engine.CreateObject("bar" + std::to_string(hud++))->AddComponent<ProgressBar>();
      bar->maxValue = 100;
      bar->wholeNumbers = true;
      *f = bar;
    }
    game->Owner().AddComponent<AudioSource>();
    // Panels the start step does not touch start hidden, as in the scene data.
    for (auto* f : {&game->levelCompletePanel, &game->levelFailedPanel, &game->rateUsPanel, &game->pausePanel,
                    &game->loadingPanel})
      (*f)->SetActive(false);
    game->DotingSomething = engine.CreateObject("Doing");
    // Has to be the first child: the indicator test looks for the task picture on child 0.
    engine.CreateObject("Icon", game->DotingSomething.Get())->AddComponent<UiImage>();
    // Panel delays in seconds. CompleteWith waits 1.1 s for the first, and tests of both outcomes
    // run 3 s to get past either.
    game->levelCompleteTime = 1;
    game->levelFailTime = 2;
    auto cat = std::make_shared<Template>();
    cat->root.name = "Cat";
    // Five metres up, unlike any start position, so a cat found at height 0 has really been moved
    // to the level's start.
    cat->root.position = {0, 5, 0};
    game->cats = {cat};
    manager = engine.CreateObject("Levels")->AddComponent<LevelManager>();
    manager->Freelook = engine.CreateObject("Freelook");
    rig = manager->Freelook->AddComponent<OrbitRig>();
    for (int i = 0; i < levels; ++i) {
      SceneObject* def = engine.CreateObject("Level" + std::to_string(i + 1));
      // Definitions stay hidden; the level that is played is separate content, which the start
      // test checks through LevelContent.
      def->SetActive(false);
      auto* info = def->AddComponent<LevelInfo>();
      SceneObject* start = engine.CreateObject("Start", def);
      start->SetPosition({static_cast<float>(i), 0, 1});
      info->startingPos = start;
      // For index 3 this gives 40 seconds, 4 targets, the keyword "task4" and the objective "Break
      // 4".
      info->timmer = 10.0f * (i + 1);
      info->totalTaskCollection = i + 1;
      info->taskKeyword = "task" + std::to_string(i + 1);
      // Index 1 is the bath level, for which the doing ring stays hidden.
      info->Objective = i == 1 ? "Take a bath" : "Break " + std::to_string(i + 1);
      manager->Levels.push_back(info);
    }
    engine.Frame(0.1f);  // start steps: the level is built
  }

  // Passes n * dt seconds of frame time; how much of it the level's clock sees depends on the time
  // scale, which is 0 while paused.
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  static std::string Text(const Ref<UiText>& t) { return t->text; }
  // Looks at the object's own flag, so a hidden parent does not make it count as hidden. The
  // reference must be set.
  static bool Shown(const Ref<SceneObject>& o) { return o->ActiveSelf(); }
  template <class T>
  static bool Shown(const Ref<T>& c) { return c->Owner().ActiveSelf(); }
  static std::shared_ptr<const AudioClip> Clip(const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(22050, 0);  // one second
    return clip;
  }
  // Clip names in the order they were played, button clicks included.
  static std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (auto& p : AudioSystem::Current()->Played()) out.push_back(p.clip);
    return out;
  }
  // Reads the save back through its owner. When nothing can be loaded the result is a default
  // PlayerData, so a test must know that a save exists before it indexes the levels.
  PlayerData Saved() { return DataManager::Instance()->Load().value_or(PlayerData{}); }
  // Changes the stored save only. The game works from its own `data`, so a test that wants it to
  // see this record assigns that as well.
  void SetSaved(const PlayerData& d) { DataManager::Instance()->Save(d); }
  // Whether the save file is there: tests that ask "was it written?" remove
  // it first.
  std::string File() const { return (dir.path() / "io.housecat.game.dat").string(); }
  // Removing a file that is not there is no error, so this may be called before anything was
  // saved.
  void Unwrite() { std::filesystem::remove(File()); }
  bool Written() const { return std::filesystem::exists(File());
  }
  // Completes with a chosen remaining time, then waits out the panel delay.
  void CompleteWith(float remaining) {
    // Overwrites the clock right before completion, so the score is computed from exactly this
    // value and not from what the frames left.
    manager->timmer = remaining;
    game->LevelCompleted();
    // Eleven frames of 0.1 s are 1.1 s, just past the one second completion delay.
    Frames(11);
  }

  // Borrowed pointers, null until SetUp or Build fills them. The engine owns the objects and a
  // scene change destroys them, so a test that crosses one must hold a Ref or stop using them.
  GameManager* game = nullptr;
  LevelManager* manager = nullptr;
  AudioScript* audio = nullptr;
  OrbitRig* rig = nullptr;
  DeviceServices* device = nullptr;
  SimulatedAdService* adService = nullptr;
  AdsPluginScript* ads = nullptr;
  int hud = 0;
  test::TempDir dir;
};

TEST_F(LevelRun, StartBuildsTheSelectedLevel) {
  // Stored before Build because the start steps read the sound switch and the balance.
  StoredSettings::SetInt("sound", 0);
  StoredSettings::SetInt("coin", 35);
  ads->RequestBanner(AdsPluginScript::AdPosition::Top);
  ASSERT_EQ(adService->Report({"main", "banner", "loaded"}), "");
  engine.Frame(0.1f);
  // A banner has to be up first; otherwise the empty list at the end would prove nothing about
  // hiding it.
  ASSERT_EQ(adService->Banners().size(), 1u);
  Build(5, 3);
  EXPECT_EQ(manager->levelno, 3);
  EXPECT_EQ(Text(game->currentLevelText), "Level NO 4");
  // The number of targets is kept under "task", where the collection label finds its total.
  EXPECT_EQ(StoredSettings::GetInt("task", -1), 4);
  EXPECT_EQ(Text(game->taskCollection), "0/4");
  EXPECT_EQ(Text(game->objectiveText), "Break 4");
  EXPECT_EQ(manager->KeywordAssign(), "task4");
  EXPECT_FLOAT_EQ(manager->timmer, 40);
  ASSERT_TRUE(manager->cat);
  EXPECT_EQ(manager->cat->Position(), Vec3(3, 0, 1));
  EXPECT_EQ(rig->follow.Get(), manager->cat.Get());
  EXPECT_EQ(rig->lookAt.Get(), manager->cat.Get());
  ASSERT_NE(manager->LevelContent(), nullptr);
  EXPECT_TRUE(manager->LevelContent()->ActiveInHierarchy());
  EXPECT_FALSE(manager->Levels[3]->Owner().ActiveSelf());  // the definition stays put
  EXPECT_EQ(Log::Count("3"), 1);
  EXPECT_EQ(Log::Count("9"), 1);  // level records minus one
  // Start panel up, sound off as stored, balance shown, banner hidden.
  EXPECT_TRUE(Shown(game->mainPanel));
  EXPECT_FALSE(Shown(game->gamePanel));
  EXPECT_FALSE(Shown(game->Panelcanvas));
  EXPECT_TRUE(Shown(game->soundOffLine));
  EXPECT_EQ(AudioListener::MasterVolume(), 0);
  EXPECT_EQ(Text(game->coins), "35");
  EXPECT_TRUE(adService->Banners().empty());
}

// Five definitions have indices 0 to 4, so 5 falls back to the first level. The selected index
// itself stays 5, and completion marks record 5 and unlocks record 6, both within the ten saved.
TEST_F(LevelRun, AnIndexPastTheEndBuildsLevelOneAndRecordsUnderTheIndex) {
  Build(5, 5);
  EXPECT_EQ(manager->levelno, 0);
  EXPECT_EQ(Text(game->currentLevelText), "Level NO 1");
  EXPECT_EQ(LevelSelectionScript::selectedLevelIndex, 5);
  game->PlayButton();
  CompleteWith(5);
  PlayerData d = Saved();
  EXPECT_TRUE(d.levels[5].isLevelCompleted);
  EXPECT_FALSE(d.levels[0].isLevelCompleted);
  EXPECT_TRUE(d.levels[6].islevelUnlocked);
}

TEST_F(LevelRun, CountdownWaitsForPlayStandsStillWhilePausedAndFailsAtZero) {
  Build(3, 0);  // 10 seconds
  // Build has already written the default record; removing it makes the last check mean that the
  // failure wrote nothing.
  Unwrite();
  Frames(5);
  EXPECT_FLOAT_EQ(manager->timmer, 10);
  EXPECT_EQ(Text(game->timmer), "");  // not written before play
  game->PlayButton();
  EXPECT_FALSE(Shown(game->mainPanel));
  EXPECT_TRUE(Shown(game->gamePanel));
  EXPECT_TRUE(manager->timmerStart);
  // Five frames of 0.5 s take 2.5 s from 10. The label drops the fraction, so 7.5 reads "00:07".
  Frames(5, 0.5f);
  EXPECT_NEAR(manager->timmer, 7.5f, 1e-4);
  EXPECT_EQ(Text(game->timmer), "00:07");
  game->PauseButton();
  EXPECT_EQ(Time::TimeScale(), 0);
  EXPECT_EQ(AudioListener::MasterVolume(), 0);
  EXPECT_TRUE(Shown(game->pausePanel));
  Frames(20, 0.5f);
  EXPECT_NEAR(manager->timmer, 7.5f, 1e-4);
  EXPECT_EQ(Text(game->timmer), "00:07");
  game->ResumeButton();
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(AudioListener::MasterVolume(), 1);
  EXPECT_FALSE(Shown(game->pausePanel));
  // No interstitial is loaded, so the one Resume asks for shows up as a single "not ready"
  // message.
  EXPECT_EQ(InterstitialRequests(), 1);
  Frames(7, 1.0f);  // 0.5 s left
  EXPECT_FALSE(game->isLevelFailed);
  Frames(1, 1.0f);  // the frame that passes zero
  // The clock itself keeps the overshoot, 0.5 - 1 = -0.5, while the label stops at zero.
  EXPECT_NEAR(manager->timmer, -0.5f, 1e-4);
  EXPECT_EQ(Text(game->timmer), "00:00");
  EXPECT_TRUE(game->isLevelFailed);
  EXPECT_FALSE(manager->timmerStart);
  EXPECT_EQ(Log::Count("********* LevelFailed ********"), 1);
  // The clock no longer runs, and three seconds are enough for the two second failure delay.
  Frames(3, 1.0f);
  EXPECT_NEAR(manager->timmer, -0.5f, 1e-4);
  EXPECT_TRUE(Shown(game->levelFailedPanel));
  EXPECT_FALSE(Shown(game->backGroundMusic));
  EXPECT_FALSE(Written());  // failure writes nothing
}

TEST_F(LevelRun, ATimeLimitOfZeroFailsOnTheFirstFrameOfPlay) {
  Build(1, 0);
  // Set after Build, whose start step has given the level its 10 seconds. The first frame of play
  // then takes the clock below zero.
  manager->timmer = 0;
  game->PlayButton();
  Frames(1);
  EXPECT_TRUE(game->isLevelFailed);
}

TEST_F(LevelRun, CoinAwardsRaiseTheStoredBalanceAtOnce) {
  StoredSettings::SetInt("coin", 10);
  Build(1, 0);
  game->displayCoins(5);
  EXPECT_EQ(StoredSettings::GetInt("coin", 0), 15);
  EXPECT_EQ(Text(game->coins), "15");
  EXPECT_EQ(game->score, 5);
  EXPECT_EQ(game->obtaintCoin, 5);
  game->displayCoins(5);
  // Holds the size of the award, not a sum: it is still 5 after two awards of 5, while the score
  // has reached 10.
  EXPECT_EQ(game->obtaintCoin, 5);
  EXPECT_EQ(game->score, 10);
  // Replaces the total of 1 that Build stored, showing that the label takes its total from the
  // setting at the time of the call.
  StoredSettings::SetInt("task", 5);
  game->DisplayCurrentCollectedItems(3);
  EXPECT_EQ(Text(game->taskCollection), "3/5");
}

TEST_F(LevelRun, CompletionScoresStarsAndRecordsTheFirstTimeOnly) {
  struct Case {
    float remaining;
    int coins;
    int score;
    int stars;
  };
  // The score is the remaining time plus the coins, made whole and capped at 500: 40.6 + 15 = 55.6
  // gives 56, and 480 + 30 = 510 gives 500. These scores of 56, 300 and 500 earn one, two and
  // three stars.
  for (const Case& c : {Case{40.6f, 15, 56, 1}, Case{480, 30, 500, 3}, Case{300, 0, 300, 2}}) {
    SCOPED_TRACE(c.score);
    SetUp();
    Build(10, 2);
    game->PlayButton();
    // Coins come in awards of 5, so 15 coins take three calls, each of which raises the score
    // before completion adds the time.
    for (int i = 0; i < c.coins / 5; ++i) game->displayCoins(5);
    CompleteWith(c.remaining);
    EXPECT_TRUE(game->islevelCompleted);
    EXPECT_FALSE(manager->timmerStart);
    EXPECT_EQ(game->score, c.score);
    EXPECT_EQ(game->totalStars, c.stars);
    EXPECT_EQ(Text(game->totalScore), std::to_string(c.score));
    // The label shows the last award, not the total, so it reads "5" for 15 coins as well as for
    // 30.
    EXPECT_EQ(Text(game->collectedCoin), c.coins ? "5" : "0");
    EXPECT_TRUE(Shown(game->levelCompletePanel));
    EXPECT_EQ(Shown(game->star2), c.stars >= 2);
    EXPECT_EQ(Shown(game->star3), c.stars >= 3);
    PlayerData d = Saved();
    EXPECT_TRUE(d.levels[2].isLevelCompleted);
    EXPECT_EQ(d.levels[2].startsCollected, c.stars);
    EXPECT_TRUE(d.levels[3].islevelUnlocked);
    EXPECT_EQ(device->Vibrations(), 1);
    EXPECT_EQ(Log::Count("********* LevelCompleted ********"), 1);
    // A fifth of the score is logged in its shortest form: 100 for 500, 60 for 300.
    EXPECT_EQ(Log::Count(ShortestDecimal(static_cast<float>(c.score / 5.0))), 1);
  }
  // The float nearest to 11.2 is not exactly 11.2; the shortest form must still print it without a
  // tail of digits.
  EXPECT_EQ(ShortestDecimal(static_cast<float>(56 / 5.0)), "11.2");
}

TEST_F(LevelRun, AReplayKeepsTheFirstStarsAndUnlocksNothingButStillSaves) {
  PlayerData before = Record(10);
  // The fields are completed, unlocked and stars, in that order: finished before with one star.
  before.levels[2] = {true, true, 1};
  Build(10, 2);
  SetSaved(before);
  // The game loaded its data in Build, so the changed record is handed to it here as well as to
  // the save.
  game->data = before;
  Unwrite();
  game->PlayButton();
  CompleteWith(480);
  // This run earns three stars, yet the save below keeps the one from the first completion.
  EXPECT_EQ(game->totalStars, 3);
  PlayerData d = Saved();
  EXPECT_EQ(d.levels[2].startsCollected, 1);
  EXPECT_FALSE(d.levels[3].islevelUnlocked);
  EXPECT_TRUE(Written());
}

TEST_F(LevelRun, TheLastLevelChangesOnlyItsOwnRecord) {
  // Twenty records and index 19 leave no next record to unlock.
  Build(20, 19, 20);
  game->PlayButton();
  CompleteWith(100);
  PlayerData expected = Record(20);
  expected.levels[19] = {true, false, 1};
  // Comparing the whole record also shows that no other level or cat was changed.
  EXPECT_EQ(Saved(), expected);
}

TEST_F(LevelRun, OneOutcomePerRun) {
  Build(3, 0);
  Unwrite();
  game->PlayButton();
  game->LevelFailed();
  game->LevelCompleted();
  // Three seconds, past both panel delays, so a completion panel still pending would have
  // appeared.
  Frames(30);
  EXPECT_FALSE(game->islevelCompleted);
  EXPECT_FALSE(Shown(game->levelCompletePanel));
  EXPECT_FALSE(Written());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"click", "failed"}));

  SetUp();
  Build(3, 0);
  Unwrite();
  game->PlayButton();
  CompleteWith(5);
  game->LevelFailed();
  game->LevelCompleted();  // a second report of the count
  Frames(30);
  EXPECT_FALSE(game->isLevelFailed);
  EXPECT_FALSE(Shown(game->levelFailedPanel));
  EXPECT_TRUE(Written());
  EXPECT_EQ(Log::Count("********* LevelCompleted ********"), 1);
}

TEST_F(LevelRun, PauseIsRefusedAfterAnOutcomeOrWhenAlreadyPaused) {
  Build(3, 0);
  game->PlayButton();
  game->PauseButton();
  size_t clicks = Heard().size();
  game->PauseButton();
  // A refused pause does not even play the click.
  EXPECT_EQ(Heard().size(), clicks);
  game->ResumeButton();
  game->LevelCompleted();
  // Put at full volume so that a pause that went through would be seen as a drop to 0.
  AudioListener::SetMasterVolume(1);
  game->PauseButton();
  EXPECT_FALSE(game->isgamePaused);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(AudioListener::MasterVolume(), 1);
  EXPECT_FALSE(Shown(game->pausePanel));
}

// Leaving the pause panel any way restores the volume the sound switch asks
// for, never more: only a stored 1 means sound on.
TEST_F(LevelRun, ResumeRestartAndHomeFollowTheSoundSwitch) {
  struct Case {
    int sound;
    float volume;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-1, 0}}) {
    // 0 leaves by Resume, 1 by Restart, 2 by Home.
    for (int leave = 0; leave < 3; ++leave) {
      SCOPED_TRACE(std::to_string(c.sound) + " by " + std::to_string(leave));
      SetUp();
      StoredSettings::SetInt("sound", c.sound);
      Build(3, 0);
      game->PlayButton();
      game->PauseButton();
      EXPECT_EQ(AudioListener::MasterVolume(), 0);
      if (leave == 0) game->ResumeButton();
      if (leave == 1) game->RestartButton();
      if (leave == 2) game->HomeButton();
      EXPECT_EQ(AudioListener::MasterVolume(), c.volume);
    }
  }
}

// Resume shows an interstitial; the level's clock must not run out behind it.
TEST_F(LevelRun, GameTimeStandsStillWhileAFullScreenAdIsShown) {
  Build(3, 0);
  ads->RequestInterstitial();
  // Ads stay unfilled until reported, so the interstitial is requested and loaded before Resume
  // wants to show it. An empty answer means the report was accepted.
  ASSERT_EQ(adService->Report({"main", "interstitial", "loaded"}), "");
  game->PlayButton();
  // Short enough that the five seconds behind the ad would fail the level if the clock ran.
  manager->timmer = 3;
  Frames(2);
  game->PauseButton();
  game->ResumeButton();
  Frames(2);  // the ad opens
  ASSERT_TRUE(adService->Fullscreen().active);
  const float left = manager->timmer;
  Frames(50);  // five seconds behind the ad
  EXPECT_FALSE(game->isLevelFailed);
  EXPECT_EQ(manager->timmer, left);
  adService->CloseFullscreen();
  Frames(2);
  ASSERT_FALSE(adService->Fullscreen().active);
  Frames(5);
  EXPECT_LT(manager->timmer, left);
  // At most 2.8 s were left when the ad opened, and 4.5 s pass in these two runs of frames, so the
  // clock is seen to run again and reach zero.
  Frames(40);
  EXPECT_TRUE(game->isLevelFailed);
}

TEST_F(LevelRun, RestartFromThePauseLeavesTimeStoppedWhileTheBarAdvances) {
  Build(3, 0);
  game->PlayButton();
  game->PauseButton();
  game->RestartButton();
  EXPECT_TRUE(Shown(game->loadingPanel));
  EXPECT_FALSE(Shown(game->pausePanel));
  EXPECT_FALSE(game->isgamePaused);
  EXPECT_EQ(AudioListener::MasterVolume(), 1);
  EXPECT_EQ(Time::TimeScale(), 0);
  EXPECT_EQ(Text(game->loadingPercentageText), "Loading 0%");
  std::vector<std::string> seen;
  // Turns empty when the scene is replaced, which ends the loop before it reads through the
  // destroyed manager and bar.
  Ref<GameManager> alive(game);
  ProgressBar* bar = game->loadingBar.Get();
  for (int i = 0; i < 6 && alive; ++i) {
    seen.push_back(Text(game->loadingPercentageText) + " " + std::to_string(static_cast<int>(bar->GetValue())));
    Frames(1);
  }
  EXPECT_FALSE(alive);  // the scene was replaced
  EXPECT_EQ(engine.ActiveScene().name, "GamePlay");
  EXPECT_EQ(Time::TimeScale(), 0);  // until the new scene's start step sets it
  // The bar trails the load by a frame: the sequence runs before the load advances.
  ASSERT_GE(seen.size(), 4u);
  // seen[0] is taken before the first frame. That frame brings the load to 0.25 only after the bar
  // was written, so 25 first appears after the second frame.
  EXPECT_EQ(seen[2], "Loading 25% 25");
  EXPECT_EQ(seen[3], "Loading 50% 50");
}

TEST_F(LevelRun, HomeShowsTheBarePercentage) {
  Build(3, 0);
  game->HomeButton();
  // The bar has seen half of the preparation. That counts as 0.5 * 0.9 = 0.45 of the load, and
  // dividing by 0.9 again gives the 50% shown.
  Frames(3);  // prepared: 0.45
  EXPECT_EQ(Text(game->loadingPercentageText), "50%");
  EXPECT_EQ(InterstitialRequests(), 1);
}

TEST_F(LevelRun, HalfWayThroughALoadTheBarShows56) {
  struct Case {
    bool home;
    const char* text;
  };
  for (const Case& c : {Case{false, "Loading 56%"}, Case{true, "56%"}}) {
    SetUp();
    // Must follow SetUp, which installs the slow source.
    engine.SetSceneSource(std::make_unique<HeldSource>());
    Build(3, 0);
    game->PlayButton();
    game->PauseButton();  // the bar follows the load with time stopped
    if (c.home)
      game->HomeButton();
    else
      game->RestartButton();
    Frames(3);
    // A load progress of 0.5 is shown as 0.5 / 0.9 = 55.6%, rounded up to 56; cutting off the
    // fraction would give 55.
    EXPECT_EQ(game->loadingBar->GetValue(), 56);
    EXPECT_EQ(Text(game->loadingPercentageText), c.text);
  }
}

TEST_F(LevelRun, OneShotEffectsOverlapAndFollowTheMasterVolume) {
  Build(1, 0);
  // Forgets what was played during the build, so the counts below cover only these effects.
  AudioSystem::Current()->ClearPlayed();
  audio->PlayCoinSound();
  audio->PlayCoinSound();  // the same frame: both play, neither cuts the other
  auto played = AudioSystem::Current()->Played();
  ASSERT_EQ(played.size(), 2u);
  for (const auto& p : played) {
    EXPECT_EQ(p.clip, "coin");
    EXPECT_TRUE(p.oneShot);
    EXPECT_FLOAT_EQ(p.volume, 1);
  }
  AudioListener::SetMasterVolume(0);  // the sound switch off
  audio->PlayCoinSound();
  // A muted effect is still played and recorded, at volume 0.
  EXPECT_FLOAT_EQ(AudioSystem::Current()->Played().back().volume, 0);
  audio->mouseDie = nullptr;  // a missing clip plays nothing
  audio->PlayMouseSound();
  // Two coins and the muted one; the missing clip added nothing.
  EXPECT_EQ(AudioSystem::Current()->Played().size(), 3u);
}

TEST_F(LevelRun, NextUnlocksAndBuildsTheFollowingLevel) {
  // Position 1 has another name here, so arriving in "Demo" shows that the scene is loaded by its
  // position and not by the name "GamePlay".
  engine.SetBuildList({"Home", "Demo"});  // the gameplay scene by build position
  Build(10, 3);
  engine.ActiveScene().buildIndex = 1;
  game->PlayButton();
  CompleteWith(10);
  game->NextButton();
  EXPECT_EQ(LevelSelectionScript::selectedLevelIndex, 4);
  EXPECT_TRUE(Saved().levels[4].islevelUnlocked);
  EXPECT_TRUE(Shown(game->loadingPanel));
  // Four frames prepare the scene; the rest cover the step by which the sequence trails the load.
  Frames(6);
  EXPECT_EQ(engine.ActiveScene().name, "Demo");
}

TEST_F(LevelRun, NextAfterTheLastLevelGoesHomeDirectly) {
  Build(20, 19, 20);
  game->PlayButton();
  CompleteWith(10);
  // Completion has saved already, so the file is removed to show that Next saves again by itself.
  Unwrite();
  game->NextButton();
  EXPECT_EQ(LevelSelectionScript::selectedLevelIndex, 19);
  EXPECT_TRUE(Written());
  EXPECT_EQ(Text(game->loadingPercentageText), "");  // no loading sequence
  Frames(1);
  EXPECT_EQ(engine.ActiveScene().name, "Home");
  PlayerData expected = Record(20);
  expected.levels[19] = {true, false, 1};
  EXPECT_EQ(Saved(), expected);
}

TEST_F(LevelRun, NextOnAnUncompletedLevelOnlyAsksForTheAdAndShowsTheOverlay) {
  Build(10, 3);
  Unwrite();
  game->NextButton();
  EXPECT_EQ(InterstitialRequests(), 1);
  EXPECT_TRUE(Shown(game->loadingPanel));
  EXPECT_EQ(LevelSelectionScript::selectedLevelIndex, 3);
  EXPECT_FALSE(Written());
}

// A Next that finds no record to advance from lets the player go on rather
// than leave them behind a loading overlay that never moves.
TEST_F(LevelRun, NextWithoutASaveRecordHidesTheOverlay) {
  for (bool emptyRecord : {true, false}) {
    SCOPED_TRACE(emptyRecord);
    SetUp();
    Build(10, 3);
    // Two ways to have no record: the game's data is empty, or the index lies beyond the ten
    // levels it holds.
    if (emptyRecord) game->data = {};
    else LevelSelectionScript::selectedLevelIndex = 12;  // past the record's ten levels
    Unwrite();
    const std::string scene = engine.ActiveScene().name;
    game->NextButton();
    Frames(2);
    EXPECT_FALSE(Shown(game->loadingPanel));
    EXPECT_FALSE(Written());
    EXPECT_EQ(engine.ActiveScene().name, scene);
  }
}

TEST_F(LevelRun, ACoinNearTheLargestBalanceSaturates) {
  // Two below the largest int, so adding 5 would overflow; the balance must stop at the maximum,
  // and a further award must leave it there.
  StoredSettings::SetInt("coin", std::numeric_limits<int>::max() - 2);
  Build(1, 0);
  game->displayCoins(5);
  EXPECT_EQ(StoredSettings::GetInt("coin", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(Text(game->coins), std::to_string(std::numeric_limits<int>::max()));
  game->displayCoins(5);
  EXPECT_EQ(StoredSettings::GetInt("coin", 0), std::numeric_limits<int>::max());
}

TEST_F(LevelRun, AMissingSaveRecordIsReportedAndTheFileIsNotOverwritten) {
  Build(3, 0);
  Unwrite();
  // Emptied after the build, so the completion at index 0 finds no record. The message counts
  // levels from 1.
  game->data = {};
  game->PlayButton();
  CompleteWith(10);
  EXPECT_TRUE(Shown(game->levelCompletePanel));
  EXPECT_FALSE(Written());
  EXPECT_EQ(Log::Count("GameManager: the save record has no level 1; nothing recorded"), 1);
}

TEST_F(LevelRun, RatingOpensTheStorePageThroughTheDeviceAndRemembersIt) {
  Build(3, 0);
  game->RateUsButton("ignored");
  // Having rated already does not block the button: the page opens a second time.
  game->RateUsButton("ignored");
  EXPECT_EQ(device->OpenedUrls(), (std::vector<std::string>{"appstore://details?id=io.housecat.game",
                                                            "appstore://details?id=io.housecat.game"}));
  EXPECT_EQ(StoredSettings::GetInt("RateUs", 0), 1);
  EXPECT_FALSE(Shown(game->rateUsPanel));
  game->storeDetailsPrefix = "javascript:alert(1)//";
  game->RateUsButton("");
  // With this prefix no address is opened, so the count stays at two.
  EXPECT_EQ(device->OpenedUrls().size(), 2u);
}

TEST_F(LevelRun, DoingIndicatorAndRing) {
  Build(3, 0);
  auto picture = std::make_shared<Texture>();
  // Given to the definition after the build; StartDoing picks it up when it is called.
  manager->Levels[0]->taskImg = picture;
  game->StartDoing();
  EXPECT_TRUE(Shown(game->DotingSomething));
  EXPECT_EQ(game->DotingSomething->Child(0)->GetComponent<UiImage>()->picture, picture);
  game->doingTrue();
  EXPECT_TRUE(game->isDoing);
  EXPECT_TRUE(Shown(game->circularImage));
  Frames(11);  // 1.1 s of 2.2, in whole steps
  const float half = game->circularImage->GetValue();
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 100);
  EXPECT_EQ(half, std::round(half));
  // Now 2.3 s in all, past the 2.2 s the ring takes to fill.
  Frames(12);
  EXPECT_EQ(game->circularImage->GetValue(), 100);
  game->StopDoing();
  EXPECT_FALSE(game->isDoing);
  EXPECT_FALSE(Shown(game->circularImage));
  EXPECT_FALSE(Shown(game->DotingSomething));

  SetUp();
  Build(3, 1);  // "Take a bath"
  game->doingTrue();
  // On the bath level the doing state is set as usual, but the ring is not shown.
  EXPECT_TRUE(game->isDoing);
  EXPECT_FALSE(Shown(game->circularImage));
}

TEST_F(LevelRun, VibratesOnlyWhenTheSwitchIsExactlyOne) {
  Build(1, 0);
  struct Case {
    int stored;  // -1: absent
    int vibrations;
  };
  for (const Case& c : {Case{-1, 1}, Case{1, 1}, Case{0, 0}, Case{2, 0}}) {
    // A new empty store for each case, so that -1 really means an absent switch, which counts as
    // on.
    StoredSettings::UseInMemory();
    if (c.stored >= 0) StoredSettings::SetInt("vibration", c.stored);
    // The device is the same for all cases and its count keeps growing, so the difference is
    // compared.
    const int before = device->Vibrations();
    game->VibrationControl();
    EXPECT_EQ(device->Vibrations() - before, c.vibrations) << c.stored;
  }
}

TEST_F(LevelRun, MessageLine) {
  Build(1, 0);
  EXPECT_FALSE(Shown(game->MsgDisplay));
  // Cancelling with no message up must leave the line hidden.
  game->CancelInvokeFun();
  EXPECT_FALSE(Shown(game->MsgDisplay));
  game->DisplayMessage("Find Key First");
  EXPECT_TRUE(Shown(game->MsgDisplay));
  EXPECT_EQ(Text(game->MsgDisplay), "Find Key First");
  game->CancelInvokeFun();
  EXPECT_FALSE(Shown(game->MsgDisplay));
}


}  // namespace
}  // namespace hc
