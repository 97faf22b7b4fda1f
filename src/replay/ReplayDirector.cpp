#include "replay/ReplayDirector.h"

#include <cstdio>
#include <cstring>
#include <map>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <variant>

#include "frontend/LevelSelectionScript.h"
#include "frontend/PlayerSettings.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/StateHash.h"
#include "platform/input/InputSystem.h"
#include "platform/recording/ReplayPlayback.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiSystem.h"
#include "progress/DataManager.h"
#include "progress/PrefsKeys.h"
#include "progress/SaveFile.h"
#include "replay/ReplayControls.h"

namespace hc {

struct ReplayDirector::Rec {
  ReplayFile file;
  std::vector<std::string> presses;  // scripted presses for the frame to come
  Vec2 screen{0};
  int coinsAtStart = 0;
  int score = 0;        // the run's, as last seen while its scene was there
  bool played = false;  // PLAY was pressed: the run got past the start panel
  bool hidden = false;  // this frame hid the window: the run so far is kept at its end
  std::map<std::string, float, std::less<>> axes;  // scripted axes as the last frame left them
};

struct ReplayDirector::Session {
  ReplayFile file;
  bool check = false;
  bool started = false;
  size_t next = 0;       // frames played
  size_t nextCheck = 0;  // the first checkpoint not yet passed
  int coinsAtStart = 0;
  int score = 0;  // as last seen while the run's scene was there
  bool abandoned = false;  // went astray; the level is loading afresh
  int levelIndexBefore = 0;
  Vec2 runScreen{0};  // the size the run's window had at the frame played last
};

namespace {

bool ParseInt(const std::string& s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool OutcomePanelShown() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !(gm->islevelCompleted || gm->isLevelFailed)) return false;
  SceneObject* panel = gm->islevelCompleted ? gm->levelCompletePanel.Get() : gm->levelFailedPanel.Get();
  return panel && panel->ActiveInHierarchy();
}

int RecordedInt(const ReplayFile& f, const char* key) {
  int v = 0;
  return ParseInt(f.Info(key), 0, 1 << 30, v) ? v : -1;
}

}  // namespace

ReplayDirector::ReplayDirector() = default;
ReplayDirector::~ReplayDirector() = default;

ReplayDirector* ReplayDirector::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<ReplayDirector>() : nullptr;
}

std::string ReplayDirector::FileOf(int level, bool best) {
  char name[48];
  std::snprintf(name, sizeof name, "level-%02d-%s.hcreplay", level, best ? "best" : "last");
  return (PersistentDataPath() / "replays" / name).string();
}

bool ReplayDirector::Read(const std::string& path, ReplayFile& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "replay " + path + " is a directory";
    return false;
  }
  auto bytes = savefile::ReadAll(path, ReplayFile::kMaxBytes);
  if (!bytes) {
    error = "replay " + path + ": " + bytes.Error();
    return false;
  }
  std::string why;
  if (!DecodeReplay(*bytes, out, why)) {
    error = "replay " + path + " " + why;
    return false;
  }
  return true;
}

void ReplayDirector::Hook() {
  if (hooked_) return;
  InputSystem* input = InputSystem::Current();
  UiSystem* ui = UiSystem::Current();
  if (!input || !ui) return;
  hooked_ = true;
  input->SetFrameTap([this](float dt, std::vector<InputEvent>& events) { Tap(dt, events); });
  ui->SetPressObserver([this](const std::string& path) {
    if (rec_) rec_->presses.push_back(path);
  });
}

std::string ReplayDirector::Outcome() const {
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->islevelCompleted) return "completed";
  if (gm && gm->isLevelFailed) return "failed";
  return "left";
}

glm::vec4 ReplayDirector::CatPose() const {
  LevelManager* lm = LevelManager::instance.Get();
  SceneObject* cat = lm ? lm->cat.Get() : nullptr;
  if (!cat) return glm::vec4(0);
  const Vec3 p = cat->Position();
  const Vec3 f = cat->Rotation() * Vec3(0, 0, 1);
  return glm::vec4(p, std::atan2(f.x, f.z));
}

void ReplayDirector::Tap(float dt, std::vector<InputEvent>& events) {
  InputSystem* input = InputSystem::Current();
  if (play_ && play_->started) {
    // The devices drive the viewer now; the run gets what it got then. A
    // window resized meanwhile is the viewer's: the run keeps its layout,
    // and its UI is drawn fitted into the window.
    if (input) {
      viewer_.SetScreenSize(input->WindowSize());
      input->State().SetScreenSize(play_->runScreen);
    }
    if (UiSystem* ui = UiSystem::Current()) ui->SetDrawWindow(viewer_.ScreenSize());
    viewer_.NewFrame();
    for (const InputEvent& e : events) viewer_.Apply(e);
    viewer_.Update(std::max(dt, 0.0f));
    ReplayControls::Answer(viewer_, *this);
    events.clear();
    if (dt < 0) {
      // Paused (no frame runs, so no late frame places it): the free camera
      // follows the drag before the picture is drawn again.
      for (ReplayControls* controls : Engine::Current().FindComponents<ReplayControls>()) controls->PlaceFreeCamera();
      return;
    }
    if (play_->next >= play_->file.frames.size()) return;
    const ReplayFrame& f = play_->file.frames[play_->next++];
    if (f.screen && input) input->State().SetScreenSize(play_->runScreen = *f.screen);
    events = f.events;
    return;
  }
  if (!rec_ || dt < 0) return;
  ReplayFrame f;
  f.dt = dt;
  f.presses = std::move(rec_->presses);
  rec_->presses.clear();
  // A scripted axis set again to the value it holds changes nothing, and of
  // several settings in one frame only the last counts: a script that
  // steers every frame costs only what it changes.
  f.events.reserve(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    const InputEvent& e = events[i];
    if (e.kind == InputEvent::Kind::AxisSet) {
      const bool later = std::any_of(events.begin() + static_cast<std::ptrdiff_t>(i) + 1, events.end(),
                                     [&](const InputEvent& x) { return x.kind == e.kind && x.name == e.name; });
      if (later) continue;
      auto it = rec_->axes.find(e.name);
      const bool same = it != rec_->axes.end() && std::memcmp(&it->second, &e.value, sizeof e.value) == 0;
      if (std::isnan(e.value)) {
        if (it == rec_->axes.end()) continue;
        rec_->axes.erase(it);
      } else if (same) {
        continue;
      } else {
        rec_->axes[e.name] = e.value;
      }
    }
    if (e.kind == InputEvent::Kind::MinimizedChanged && e.value != 0) rec_->hidden = true;
    f.events.push_back(e);
  }
  if (input && input->ScreenSize() != rec_->screen) {
    rec_->screen = input->ScreenSize();
    f.screen = rec_->screen;
  }
  rec_->file.frames.push_back(std::move(f));
}

// A script pressed its buttons between frames, after the last one ended and
// before the next one took its time step (a resume sets the time scale the
// next frame runs at): so they are pressed again, at the end of the frame
// before theirs.
void ReplayDirector::PressFor(size_t frame) {
  if (frame >= play_->file.frames.size()) return;
  UiSystem* ui = UiSystem::Current();
  for (const std::string& path : play_->file.frames[frame].presses) {
    const std::string err = ui ? ui->Press(path) : "press: no UI";
    if (!err.empty() && last_.failure.empty()) last_.failure = "at step " + std::to_string(frame) + " the recorded " + err;
  }
}

void ReplayDirector::BeginRun(Scene& scene) {
  (void)scene;
  Engine& e = Engine::Current();
  LevelManager* lm = LevelManager::instance.Get();
  InputSystem* input = InputSystem::Current();
  rec_ = std::make_unique<Rec>();
  runOf_ = lm->GetHandle();
  ReplayFile& f = rec_->file;
  // A seed of its own, so the run plays the same whatever came before it.
  f.seed = e.Rng()();
  Random::Seed(f.seed);
  f.fixedAccumulator = e.TimeData().fixedAccumulator;
  f.timeScale = e.TimeData().timeScale;
  f.build = build_;
  if (input) {
    f.screen = rec_->screen = input->ScreenSize();
    f.controls = input->State().Controls();
    f.held = input->State().HeldAsEvents();
    for (const InputEvent& e : f.held)
      if (e.kind == InputEvent::Kind::AxisSet) rec_->axes[e.name] = e.value;
  }
  // The level start has not run yet; it will build the selected level, or
  // the first when the selection is out of range.
  const int selected = LevelSelectionScript::selectedLevelIndex;
  const bool known = selected >= 0 && static_cast<size_t>(selected) < lm->Levels.size();
  f.SetInfo("level", std::to_string(known ? selected + 1 : 1));
  f.SetInfo("cat", std::to_string(std::max(0, PrefsKeys::index.Get())));
  for (const auto& entry : StoredSettings::Entries()) {
    ReplaySetting v;
    v.key = entry.key;
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::int32_t>) v.whole = x;
          else if constexpr (std::is_same_v<T, float>) v.kind = ReplaySetting::Kind::Float, v.number = x;
          else v.kind = ReplaySetting::Kind::Text, v.text = x;
        },
        entry.value);
    f.settings.push_back(std::move(v));
  }
  rec_->coinsAtStart = PrefsKeys::coin.Get();
  ghostTrack_.clear();
  if (PrefsKeys::ghost.Get() == 1) {
    ReplayFile best;
    std::string why;
    if (Read(FileOf(std::stoi(f.Info("level")), true), best, why)) ghostTrack_ = std::move(best.track);
  }
  f.checkpoints.push_back({0, SceneStateHash(e, scene)});
  f.track.push_back(CatPose());
}

// A see-through copy of the player's cat, made of its shapes alone: no
// body, no collider, no behaviour, so it touches nothing. It lives in the
// persistent scene, which the run's state hash leaves out.
void ReplayDirector::MoveGhost(uint32_t frame) {
  if (ghostTrack_.empty()) return;
  SceneObject* ghost = ghost_.Get();
  if (!ghost) {
    LevelManager* lm = LevelManager::instance.Get();
    SceneObject* cat = lm ? lm->cat.Get() : nullptr;
    if (!cat) return;
    Engine& e = Engine::Current();
    ghost = e.CreateObject("ReplayGhost");
    ghost->SetLocalScale(cat->LocalScale());
    auto copy = [&e](auto& self, const SceneObject& from, SceneObject& to) -> void {
      if (const auto* shape = from.GetComponent<MeshRenderer>()) {
        auto* r = to.AddComponent<MeshRenderer>();
        r->mesh = shape->mesh;
        r->color = Color{0.55f + 0.45f * shape->color.r, 0.7f + 0.3f * shape->color.g, 1, 0.38f};
        r->castShadows = false;
        r->receiveShadows = false;
      }
      for (const SceneObject* child : from.Children()) {
        if (!child->ActiveSelf()) continue;
        // Names of its own: a look-up by name never finds the ghost for the cat.
        SceneObject* c = e.CreateObject("Ghost" + child->name, &to);
        c->SetLocalPosition(child->LocalPosition());
        c->SetLocalRotation(child->LocalRotation());
        c->SetLocalScale(child->LocalScale());
        self(self, *child, *c);
      }
    };
    copy(copy, *cat, *ghost);
    e.KeepAcrossScenes(ghost);
    ghost_ = ghost;
  }
  const size_t i = frame / ReplayFile::kTrackEvery, last = ghostTrack_.size() - 1;
  const float t = static_cast<float>(frame % ReplayFile::kTrackEvery) / ReplayFile::kTrackEvery;
  const glm::vec4 a = ghostTrack_[std::min(i, last)], b = ghostTrack_[std::min(i + 1, last)];
  const float turn = std::remainder(b.w - a.w, 2 * glm::pi<float>());
  ghost->SetPositionAndRotation(glm::mix(Vec3(a), Vec3(b), t), glm::angleAxis(a.w + turn * t, Vec3(0, 1, 0)));
}

void ReplayDirector::RemoveGhost() {
  if (SceneObject* ghost = ghost_.Get())
    if (Engine* e = Engine::CurrentOrNull()) e->Remove(ghost);
  ghost_ = nullptr;
  ghostTrack_.clear();
}

void ReplayDirector::EndRecording(const char* outcome) {
  RemoveGhost();
  std::unique_ptr<Rec> rec = std::move(rec_);
  if (WriteRun(*rec, outcome)) lastRun_ = std::make_unique<ReplayFile>(std::move(rec->file));
}

bool ReplayDirector::WriteRun(Rec& run, const char* outcome) {
  GameManager* gm = GameManager::instance.Get();
  LevelManager* lm = LevelManager::instance.Get();
  const bool here = lm && lm->GetHandle() == runOf_;
  // Left on the start panel (restarted, gone home, the game stopped before
  // PLAY): nothing happened worth watching, and the level's last run stays.
  if (!run.played && !(here && lm->timmerStart) && std::string(outcome) == "left") return false;
  ReplayFile& f = run.file;
  f.SetInfo("outcome", outcome);
  f.SetInfo("score", std::to_string(here && gm ? gm->score : run.score));
  f.SetInfo("coins", std::to_string(std::max(0, PrefsKeys::coin.Get() - run.coinsAtStart)));
  if (here) {
    char left[32];
    std::snprintf(left, sizeof left, "%.2f", static_cast<double>(lm->timmer));
    f.SetInfo("time-left", left);
  }
  int level = 0;
  ParseInt(f.Info("level"), 1, 10000, level);
  const std::vector<uint8_t> bytes = EncodeReplay(f);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(FileOf(level, false)).parent_path(), ec);
  std::string error;
  if (!savefile::WriteAtomically(FileOf(level, false), bytes, error))
    Log::Warning("the run's replay is not kept: " + error);
  if (std::string(outcome) == "completed") {
    ReplayFile best;
    std::string why;
    const bool keep = !Read(FileOf(level, true), best, why) || RecordedInt(best, "score") < RecordedInt(f, "score");
    if (keep && !savefile::WriteAtomically(FileOf(level, true), bytes, error))
      Log::Warning("the best run's replay is not kept: " + error);
  }
  return true;
}

void ReplayDirector::CheckpointHere(Rec& rec) {
  Engine* e = Engine::CurrentOrNull();
  LevelManager* lm = LevelManager::instance.Get();
  if (!e || !lm || lm->GetHandle() != runOf_) return;
  // Its last frame ran to its end: checked there, it plays back to where it stopped.
  auto& cps = rec.file.checkpoints;
  const auto n = static_cast<uint32_t>(rec.file.frames.size());
  if (cps.empty() || cps.back().frame != n) cps.push_back({n, SceneStateHash(*e, *lm->Owner().GetScene())});
}

bool ReplayDirector::Play(ReplayFile replay, bool check, std::string& error) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    error = "no game is running";
    return false;
  }
  if (play_) {
    error = "a replay is playing already";
    return false;
  }
  int level = 0, cat = 0;
  if (!ParseInt(replay.Info("level"), 1, 10000, level) || !ParseInt(replay.Info("cat"), 0, 10000, cat)) {
    error = "names no level or cat";
    return false;
  }
  if (static_cast<size_t>(cat) >= 1000) {
    error = "names cat " + std::to_string(cat) + ", which does not exist";
    return false;
  }
  Hook();
  if (rec_) EndRecording("left");
  play_ = std::make_unique<Session>();
  play_->file = std::move(replay);
  play_->check = check;
  play_->levelIndexBefore = LevelSelectionScript::selectedLevelIndex;
  last_ = Result{};
  last_.recordedOutcome = play_->file.Info("outcome");
  last_.recordedScore = RecordedInt(play_->file, "score");
  last_.recordedCoins = RecordedInt(play_->file, "coins");
  paused = toTheEnd = false;
  budget_ = 0;
  Sandbox(true);
  ReplayPlayback::SetActive(true);
  PrefsKeys::index.Set(cat);
  LevelSelectionScript::selectedLevelIndex = level - 1;
  e->LoadScene("GamePlay");
  return true;
}

void ReplayDirector::Sandbox(bool on) {
  if (on) {
    // The settings the run began with, in memory: what it changes goes nowhere.
    std::vector<SettingsEntry> start;
    for (const ReplaySetting& v : play_->file.settings) {
      switch (v.kind) {
        case ReplaySetting::Kind::Int: start.push_back({v.key, v.whole}); break;
        case ReplaySetting::Kind::Float: start.push_back({v.key, v.number}); break;
        case ReplaySetting::Kind::Text: start.push_back({v.key, v.text}); break;
      }
    }
    realSettings_ = StoredSettings::PlayOnCopy(start);
  } else if (realSettings_) {
    StoredSettings::PutBack(std::move(realSettings_));
  }
  // The published save owner; a run played outside the game (the replay
  // command) has none yet, and its own directory.
  if (DataManager* dm = DataManager::instance.Get()) dm->SetSandboxed(on);
}

void ReplayDirector::BeginPlayback(Scene& scene) {
  Engine& e = Engine::Current();
  LevelManager* lm = LevelManager::instance.Get();
  runOf_ = lm->GetHandle();
  play_->started = true;
  int level = 0;
  ParseInt(play_->file.Info("level"), 1, 10000, level);
  if (static_cast<size_t>(level) > lm->Levels.size()) {
    last_.failure = "plays level " + std::to_string(level) + ", which does not exist (the game has " +
                    std::to_string(lm->Levels.size()) + ")";
    EndPlayback();
    return;
  }
  Random::Seed(play_->file.seed);
  e.TimeData().fixedAccumulator = play_->file.fixedAccumulator;
  e.TimeData().timeScale = play_->file.timeScale;
  if (InputSystem* input = InputSystem::Current()) {
    InputState& s = input->State();
    viewer_ = InputState();
    viewer_.SetScreenSize(input->WindowSize());
    s.Reset();
    // Later changes come from the run's own settings store, as they did.
    s.SetPlayerControls(play_->file.controls);
    s.SetScreenSize(play_->runScreen = play_->file.screen);
    for (const InputEvent& ev : play_->file.held) s.Apply(ev);
  }
  play_->coinsAtStart = PrefsKeys::coin.Get();
  const auto& cps = play_->file.checkpoints;
  if (play_->check && !cps.empty() && cps[0].frame == 0) {
    const uint64_t now = SceneStateHash(e, scene);
    if (now != cps[0].hash) {
      last_.mismatch = true;
      last_.step = 0;
      last_.recorded = cps[0].hash;
      last_.now = now;
    }
    play_->nextCheck = 1;
  }
  PressFor(0);
}

void ReplayDirector::EndPlayback() {
  std::unique_ptr<Session> play = std::move(play_);
  last_.finished = play->next >= play->file.frames.size() && last_.failure.empty();
  last_.outcome = Outcome();
  GameManager* gm = GameManager::instance.Get();
  LevelManager* lm = LevelManager::instance.Get();
  last_.score = gm && lm && lm->GetHandle() == runOf_ ? gm->score : play->score;
  last_.coins = std::max(0, PrefsKeys::coin.Get() - play->coinsAtStart);
  Sandbox(false);
  if (UiSystem* ui = UiSystem::Current()) ui->SetDrawWindow(Vec2(0));
  if (InputSystem* input = InputSystem::Current()) {
    // Back to what the devices hold now, as the viewer saw them.
    InputState& s = input->State();
    if (play->started) {
      // The window as it is now, resized while the replay played or not.
      s.SetScreenSize(input->WindowSize());
      s.Reset();
      for (const InputEvent& ev : viewer_.HeldAsEvents()) s.Apply(ev);
    }
  }
  LevelSelectionScript::selectedLevelIndex = play->levelIndexBefore;
  // The run played with its own sound switch (and leaving mutes): the
  // player's own holds again, as the outcome panel leaves it.
  AudioListener::SetMasterVolume(PrefsKeys::SoundOn() ? 1.0f : 0.0f);
  // And the player's controls, volumes and camera choices.
  if (Engine* e = Engine::CurrentOrNull()) ApplyPlayerSettings(*e, false);
  ReplayPlayback::SetActive(false);
  paused = toTheEnd = false;
  Log::Info("replay played " + std::to_string(play->next) + " of " + std::to_string(play->file.frames.size()) +
            " frames: " + last_.outcome + ", score " + std::to_string(last_.score) + ", coins " +
            std::to_string(last_.coins));
}

void ReplayDirector::Stop() {
  if (play_) EndPlayback();
}

const ReplayFile* ReplayDirector::Playback() const { return play_ ? &play_->file : nullptr; }
uint32_t ReplayDirector::PlayedFrames() const { return play_ ? static_cast<uint32_t>(play_->next) : 0; }

float ReplayDirector::NextStep() const {
  if (!play_ || !play_->started || play_->next >= play_->file.frames.size()) return 0;
  return play_->file.frames[play_->next].dt;
}

bool ReplayDirector::PaceFrames(float realDt, bool realTime, std::vector<float>& steps) {
  steps.clear();
  if (!play_ || !play_->started) return false;
  const auto& frames = play_->file.frames;
  size_t at = play_->next;
  if (at >= frames.size()) return false;
  if (toTheEnd) {
    // Leaving: the rest of the run as fast as it goes, undrawn and unheard,
    // so the outcome panel comes up as it did.
    if (RenderSystem* r = Engine::Current().GetSystem<RenderSystem>()) r->SetSuspended(true);
    AudioListener::SetMasterVolume(0);
    for (; at < frames.size() && steps.size() < 600; ++at) steps.push_back(frames[at].dt);
    return true;
  }
  if (!realTime) {
    steps.push_back(frames[at].dt);
    return true;
  }
  if (paused) return true;
  budget_ = std::min(budget_ + realDt * speed, 0.25f);
  while (at < frames.size() && budget_ >= frames[at].dt && steps.size() < 8) {
    budget_ -= frames[at].dt;
    steps.push_back(frames[at++].dt);
  }
  return true;
}

void ReplayDirector::PlaybackFrameEnd(Engine& e, Scene& scene) {
  if (GameManager* gm = GameManager::instance.Get()) play_->score = gm->score;
  const auto& cps = play_->file.checkpoints;
  for (; play_->nextCheck < cps.size() && cps[play_->nextCheck].frame <= play_->next; ++play_->nextCheck) {
    const ReplayCheckpoint& c = cps[play_->nextCheck];
    if (!play_->check || last_.mismatch || c.frame != play_->next) continue;
    const uint64_t now = SceneStateHash(e, scene);
    if (now != c.hash) {
      last_.mismatch = true;
      last_.step = c.frame;
      last_.recorded = c.hash;
      last_.now = now;
      Log::Warning("the replay plays differently from the run from step " + std::to_string(c.frame) + " on");
    }
  }
  if (!last_.failure.empty()) return EndPlayback();
  if (play_->next < play_->file.frames.size()) return PressFor(play_->next);
  if (play_->abandoned) return;
  const std::string outcome = play_->file.Info("outcome");
  if ((outcome == "completed" || outcome == "failed") && !OutcomePanelShown()) {
    // It went astray (a build that no longer plays it the same) and stands
    // somewhere in the level with no outcome: rather than hand that over as
    // the player's, the level starts again (on the copies still, until the
    // scene goes).
    Log::Warning("the replay did not reach the run's end; the level starts again");
    play_->abandoned = true;
    e.LoadScene("GamePlay");
    return;
  }
  EndPlayback();
}

void ReplayDirector::Stopping() {
  if (play_) EndPlayback();
  if (!rec_) return;
  CheckpointHere(*rec_);
  EndRecording("left");
}

void ReplayDirector::OnFrameEnd() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  Hook();
  LevelManager* lm = LevelManager::instance.Get();
  Scene* scene = lm ? lm->Owner().GetScene() : nullptr;
  const bool sameRun = lm && lm->GetHandle() == runOf_;
  if (play_) {
    if (!play_->started) {
      if (lm && !sameRun) BeginPlayback(*scene);
      return;
    }
    if (sameRun) return PlaybackFrameEnd(*e, *scene);
    // The recorded run left the scene, and so did this one (or a replay
    // that went astray was given up): a run that starts here is the
    // player's own again, recorded from its first frame.
    EndPlayback();
  }
  if (rec_) {
    if (!sameRun) {
      EndRecording("left");
    } else {
      const auto n = static_cast<uint32_t>(rec_->file.frames.size());
      if (n % ReplayFile::kTrackEvery == 0) rec_->file.track.push_back(CatPose());
      MoveGhost(n);
      if (GameManager* gm = GameManager::instance.Get()) rec_->score = gm->score;
      if (lm->timmerStart) rec_->played = true;
      const bool over = OutcomePanelShown();
      if (n % kCheckEvery == 0 || over) rec_->file.checkpoints.push_back({n, SceneStateHash(*e, *scene)});
      if (over) {
        EndRecording(Outcome().c_str());
      } else if (rec_->hidden) {
        // The window was hidden (a browser tab put away, a window
        // minimised), which may be the last the game sees of it: the run so
        // far is kept as the level's last, as if the game stopped here, and
        // recording goes on.
        rec_->hidden = false;
        Rec sofar = *rec_;
        CheckpointHere(sofar);
        WriteRun(sofar, "left");
      }
      // A level left open for hours: the file keeps the first hour, which
      // a reader still takes, and the run is not recorded on.
      if (rec_ && n >= ReplayFile::kMaxFrames / 4) EndRecording("left");
    }
  }
  if (!rec_ && !play_ && lm && !sameRun) BeginRun(*scene);
}

}  // namespace hc
