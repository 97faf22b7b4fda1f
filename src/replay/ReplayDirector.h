#pragma once
// Records every level run and plays recorded runs back.
//
// A run begins at the end of the frame the gameplay scene loaded in: the
// random numbers are seeded afresh (the seed goes into the file), and from
// the next frame on each frame's input, its step and every few frames the
// gameplay scene's state hash are kept. It ends on the frame its outcome
// panel shows, when the scene goes, or when the game stops (Stopping); then
// the file is written into the data directory's replays/ as the level's
// last run and, when it was completed with a higher score than the one
// kept, as its best.
//
// Playing a run back loads the gameplay scene on copies of the save record
// and the stored settings (the player's own are handed back untouched
// afterwards), seeds the random numbers as the run did, and puts the
// recorded input in place of the devices' every frame; what the devices send
// goes to the viewer's controls instead (Viewer()). The run then plays as it
// did, frame for frame, if the build is the same; `check` compares the hash
// at every checkpoint and keeps the first that differs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/input/InputState.h"
#include "platform/recording/ReplayFile.h"
#include "platform/storage/StoredSettings.h"

namespace hc {

class Engine;
class Scene;

class ReplayDirector : public System {
 public:
  ReplayDirector();
  ~ReplayDirector() override;
  // The running engine's director, or nullptr.
  static ReplayDirector* Current();

  // The version string written into recordings and compared on playback.
  void SetBuild(std::string build) { build_ = std::move(build); }
  const std::string& Build() const { return build_; }
  // Hash checkpoints every this many frames (and at the run's end).
  static constexpr uint32_t kCheckEvery = 30;

  // --- files ---------------------------------------------------------------
  // replays/level-NN-last.hcreplay and -best under the data directory.
  static std::string FileOf(int level, bool best);
  // Reads and decodes a replay; false with `error` one line naming the file.
  static bool Read(const std::string& path, ReplayFile& out, std::string& error);

  // --- playback ------------------------------------------------------------
  struct Result {
    bool finished = false;    // every recorded frame played
    bool mismatch = false;    // a checkpoint's hash differed
    uint32_t step = 0;        // the first that did (frames played)
    uint64_t recorded = 0, now = 0;
    std::string failure;      // why playback stopped early (a press that could not be made)
    // The run's outcome as it played back, and as the recording says.
    std::string outcome, recordedOutcome;
    int score = 0, coins = 0, recordedScore = 0, recordedCoins = 0;
    bool SameOutcome() const {
      return outcome == recordedOutcome && score == recordedScore && coins == recordedCoins;
    }
  };
  // Starts playing `replay` from the next scene switch (the gameplay scene
  // is loaded at the end of this frame). False with `error` when the file
  // cannot be played here (no level, no cat of its number).
  bool Play(ReplayFile replay, bool check, std::string& error);
  bool Playing() const { return play_ != nullptr; }
  // The result of the last playback (finished or stopped).
  const Result& LastResult() const { return last_; }
  // Step of the next frame to play back; 0 when none is due.
  float NextStep() const;
  // Ends playback now (the viewer's leave); the scene stays as it is.
  void Stop();
  // What the devices send while a replay plays: the viewer's controls read it.
  const InputState& Viewer() const { return viewer_; }
  const ReplayFile* Playback() const;
  uint32_t PlayedFrames() const;

  // Watching speed, paused, and the jump to the end on leaving: used by the
  // window's frame loop to pace playback (PaceFrames).
  float speed = 1;
  bool paused = false;
  bool toTheEnd = false;
  // The viewer's free orbit camera: on, and where it sits round the cat
  // (radians round and above, metres away).
  bool freeCamera = false;
  float orbitYaw = 0.6f, orbitPitch = 0.45f, orbitDistance = 4;
  // The steps of the frames to run in a turn of the loop that took
  // `realDt`: empty while paused; false when no replay plays.
  bool PaceFrames(float realDt, bool realTime, std::vector<float>& steps);

  // --- recording -----------------------------------------------------------
  bool Recording() const { return rec_ != nullptr; }
  // The last run recorded to its end (also after it was written).
  const ReplayFile* LastRun() const { return lastRun_.get(); }
  // The ghost of the level's best run beside the cat (the stored setting
  // `settings.ghost`), while a run is recorded; null when none runs.
  SceneObject* Ghost() const { return ghost_.Get(); }

  void OnFrameEnd() override;
  // The game stops with a run under way (the window closed, a signal, the
  // end of a script): the run is kept as the level's last, with the state
  // hash of where it stopped, and a replay playing hands the player's
  // settings and save back. A window hidden or minimised keeps the run so
  // far the same way, and the run goes on being recorded.
  void Stopping();

 private:
  struct Rec;
  struct Session;
  void Hook();
  void Tap(float dt, std::vector<InputEvent>& events);
  void BeginRun(Scene& scene);
  void EndRecording(const char* outcome);
  // Writes `run` as the level's last (and best, when it earns it); false
  // when it is not worth keeping (left on the start panel).
  bool WriteRun(Rec& run, const char* outcome);
  // A checkpoint at the frame the run stands on, when its scene still stands.
  void CheckpointHere(Rec& run);
  void BeginPlayback(Scene& scene);
  void PressFor(size_t frame);
  void PlaybackFrameEnd(Engine& engine, Scene& scene);
  void EndPlayback();
  void Sandbox(bool on);
  std::string Outcome() const;
  glm::vec4 CatPose() const;
  void MoveGhost(uint32_t frame);
  void RemoveGhost();

  std::string build_ = "unknown";
  std::unique_ptr<Rec> rec_;
  std::unique_ptr<Session> play_;
  std::unique_ptr<ReplayFile> lastRun_;
  Result last_;
  InputState viewer_;
  Handle runOf_;  // the LevelManager of the run recorded or played last
  bool hooked_ = false;
  AsideSettings realSettings_;  // put aside while a replay plays
  float budget_ = 0;
  std::vector<glm::vec4> ghostTrack_;  // the best run's, for this run's ghost
  Ref<SceneObject> ghost_;
};

}  // namespace hc
