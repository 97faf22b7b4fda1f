#pragma once
// The audio subsystem. Sources ask it to start voices; it keeps every voice's
// volume equal to source volume x one-shot scale x master volume x the
// player's mix (their own master volume, times the music or the effects
// volume) x the duck x, for a sound in the world, its distance from the
// listener, so changing any of them reaches sounds already playing. The
// master volume is the game's switch (sound on or off, pause); the mix is
// the player's settings, and neither overrides the other.
//
// A voice starts at its volume at once (a click played the frame the sound
// comes back is heard whole); a voice already playing glides to a new volume
// (music back from a pause or an ad swells in instead of jumping), except
// to silence, which is at once: a switch to 0 is never heard.
//
// A sound in the world (a source marked `spatial`, or a one-shot played at a
// position) is panned by where it lies left or right of the listener and
// softened by its distance. The listener is the main camera, which the app
// hands in through SetListenerProbe; without one nothing is panned.
//
// A clip that is a bank of takes plays one take chosen at random, never the
// one it played last, with a little pitch spread; the choice comes from the
// system's own fixed-seed generator, so game code's random numbers (and with
// them a run's replay) do not depend on what was heard.
//
// Two backends: SDL_mixer (backend/MixerAudioSystem.h), and the recording twin
// below for headless runs and tests, which remembers every play and estimates
// when voices end from clip lengths.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/MathTypes.h"
#include "platform/core/System.h"

namespace hc {

struct AudioClip;
class AudioSource;

using VoiceId = uint64_t;  // 0: none

// One play as the twin heard it.
struct PlayRecord {
  std::string clip;     // clip name (a bank's name for a bank)
  std::string take;     // the take that played ("break/china_2"); the clip's name for a single sound
  std::string source;   // object path of the source
  float volume = 0;     // effective volume when it started, master, duck and distance included
  float pan = 0;        // -1 left of the listener .. 1 right; 0 for a sound not in the world
  float pitch = 1;      // playback rate, 1 as recorded
  bool loop = false;
  bool oneShot = false;
  int64_t frame = 0;
};

// The gains of the two speakers for a pan of -1 (left) .. 1 (right).
struct StereoGain {
  float left = 1;
  float right = 1;
};
StereoGain PanGains(float pan);

// Where the sound is heard from: a position and the direction that is right
// on the screen.
struct Listener {
  Vec3 position{0};
  Vec3 right{1, 0, 0};
};

class AudioSystem : public System {
 public:
  ~AudioSystem() override;
  // The audio system of the running engine, or nullptr.
  static AudioSystem* Current();

  // How one voice plays. `at` places a one-shot in the world; otherwise a
  // source marked `spatial` is heard where its object is.
  struct PlayOptions {
    float scale = 1;  // multiplies the source's volume for this voice only
    bool loop = false;
    bool oneShot = false;
    bool placed = false;  // `at` is set
    Vec3 at{0};           // world position of a placed one-shot
  };
  // Starts a voice for `source` (owned by the scene).
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const AudioSource& source, const PlayOptions& how);
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const AudioSource& source, float scale, bool loop,
               bool oneShot) {
    return Play(clip, source, PlayOptions{scale, loop, oneShot});
  }
  void Stop(VoiceId id);
  void StopAll(const AudioSource& source);
  bool IsPlaying(VoiceId id) const;
  bool IsAnyPlaying(const AudioSource& source) const;
  // The loudest volume one of the source's voices plays at now (0..1).
  float SourceGain(const AudioSource& source) const;

  void SetMasterVolume(float v);  // clamped to 0..1
  float MasterVolume() const { return master_; }
  // The player's volumes, each 0..1 (a value that is no number keeps the old one).
  struct Mix {
    float master = 1;
    float music = 1;
    float effects = 1;
  };
  void SetMix(const Mix& mix);
  const Mix& GetMix() const { return mix_; }
  // What a source of full volume plays at now: switch x mix (music or effects).
  float GroupGain(bool music) const;

  // Readies `clip` for a later play (the mixer decodes and converts it now),
  // so a long clip that starts mid-level costs no frame then.
  virtual void Prepare(const std::shared_ptr<const AudioClip>& clip) { (void)clip; }

  // Where the listener is this frame; false when there is none.
  void SetListenerProbe(std::function<bool(Listener&)> probe) { listenerProbe_ = std::move(probe); }
  // Whether everything should duck now (a full-screen ad is shown).
  void SetDuckProbe(std::function<bool()> probe) { duckProbe_ = std::move(probe); }
  float Duck() const { return duck_; }  // 1 normal .. kDuckGain ducked, gliding

  // Every play since start, up to the last kPlaysKept (both backends keep
  // the list; tests read it).
  const std::vector<PlayRecord>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  // Keeps voice volumes and pans in step and forgets finished voices.
  void OnFrameEnd() override;

  static constexpr float kDuckGain = 0.12f;    // about -18 dB under an ad
  static constexpr float kDuckDown = 0.25f;    // seconds to duck
  static constexpr float kDuckUp = 0.8f;       // seconds to come back
  static constexpr float kGlideUp = 0.8f;      // seconds for a playing voice to rise to a new volume
  static constexpr float kGlideDown = 0.12f;   // seconds to fall to a lower one
  static constexpr float kNearDistance = 4;    // metres heard at full volume
  static constexpr float kFarDistance = 40;    // metres beyond which nothing is heard
  static constexpr float kPanWidth = 0.8f;     // a sound straight to one side still reaches the other ear a little
  static constexpr size_t kPlaysKept = 8192;
  static constexpr float kPitchSteps = 2;      // a bank's pitches each side of 1: five in all

 protected:
  struct Voice {
    VoiceId id = 0;
    Handle source;
    std::shared_ptr<const AudioClip> clip;  // the take that plays
    float scale = 1;
    bool loop = false;
    float pitch = 1;
    bool spatial = false;  // follows the source's object
    bool placed = false;   // stays at `at`
    Vec3 at{0};
    float gain = 0;        // last applied effective volume
    float pan = 0;         // last applied pan
    double remaining = 0;  // seconds, for the twin's estimate
    double elapsed = 0;    // seconds played, for the twin's capture
    int channel = -1;      // the mixer's channel
  };
  // Backend: start a voice at `gain` (0..1) and `pan`; false when it cannot play.
  virtual bool StartVoice(Voice& v) = 0;
  virtual void StopVoice(Voice& v) = 0;
  virtual void SetVoiceGain(Voice& v, float gain) = 0;
  virtual void SetVoicePan(Voice& v, float pan) = 0;
  virtual bool VoiceActive(const Voice& v) const = 0;
  float EffectiveVolume(const AudioSource* source, float scale) const;

  std::vector<Voice> voices_;

 private:
  // The volume and pan a voice should have now.
  void Target(const Voice& v, const AudioSource* src, float& gain, float& pan) const;
  void Refresh(float dt);
  std::shared_ptr<const AudioClip> PickTake(const std::shared_ptr<const AudioClip>& clip, float& pitch);
  float NextUnit();  // 0..1 from the system's own generator
  std::vector<PlayRecord> played_;
  float master_ = 1;
  Mix mix_;
  VoiceId next_ = 1;
  float duck_ = 1;
  bool hasListener_ = false;
  Listener listener_;
  std::function<bool(Listener&)> listenerProbe_;
  std::function<bool()> duckProbe_;
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  std::vector<std::pair<const AudioClip*, size_t>> lastTake_;  // per bank
};

// The headless twin: voices end after their clip's length of real time. It
// can also mix what plays into a WAVE file (StartCapture), the way a player
// would hear it, for recordings made without a sound device.
class RecordingAudioSystem final : public AudioSystem {
 public:
  RecordingAudioSystem();
  ~RecordingAudioSystem() override;
  void OnFrameEnd() override;
  // Mixes every later frame at 44.1 kHz stereo until StopCapture (or the
  // system's end) writes `file`; empty on success, else why not.
  std::string StartCapture(const std::string& file);
  std::string StopCapture();

 protected:
  bool StartVoice(Voice& v) override;
  void StopVoice(Voice& v) override;
  void SetVoiceGain(Voice& v, float gain) override;
  void SetVoicePan(Voice& v, float pan) override;
  bool VoiceActive(const Voice& v) const override;

 private:
  struct Capture;
  void MixInto(Capture& c, double seconds);
  std::unique_ptr<Capture> capture_;
};

// Headless runs get the twin; otherwise SDL_mixer, falling back to the twin
// (with one logged line) when no sound device opens.
std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless);

}  // namespace hc
