#pragma once
// The audio subsystem. Sources ask it to start voices; it keeps every voice's
// volume equal to source volume x one-shot scale x master volume x the
// player's mix (their own master volume, times the music or the effects
// volume), so changing any of them reaches sounds already playing. The
// master volume is the game's switch (sound on or off, pause); the mix is
// the player's settings, and neither overrides the other.
// Two backends: SDL_mixer (backend/MixerAudioSystem.h), and the recording twin
// below for headless runs and tests, which remembers every play and estimates
// when voices end from clip lengths.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/System.h"

namespace hc {

struct AudioClip;
class AudioSource;

using VoiceId = uint64_t;  // 0: none

// One play as the twin heard it.
struct PlayRecord {
  std::string clip;     // clip name
  std::string source;   // object path of the source
  float volume = 0;     // effective volume when it started, master included
  bool loop = false;
  bool oneShot = false;
  int64_t frame = 0;
};

class AudioSystem : public System {
 public:
  ~AudioSystem() override;
  // The audio system of the running engine, or nullptr.
  static AudioSystem* Current();

  // Starts a voice for `source` (owned by the scene); `scale` multiplies the
  // source's volume for this voice only.
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const AudioSource& source, float scale, bool loop,
               bool oneShot);
  void Stop(VoiceId id);
  void StopAll(const AudioSource& source);
  bool IsPlaying(VoiceId id) const;
  bool IsAnyPlaying(const AudioSource& source) const;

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

  // Every play since start, up to the newest five hundred or more (both backends
  // keep the list; tests read it).
  const std::vector<PlayRecord>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  // Keeps voice volumes in step and forgets finished voices.
  void OnFrameEnd() override;

 protected:
  struct Voice {
    VoiceId id = 0;
    Handle source;
    std::shared_ptr<const AudioClip> clip;
    float scale = 1;
    bool loop = false;
    float gain = 0;       // last applied effective volume
    double remaining = 0;  // seconds, for the twin's estimate
    int channel = -1;      // the mixer's channel
  };
  // Backend: start a voice at `gain` (0..1); false when it cannot play.
  virtual bool StartVoice(Voice& v) = 0;
  virtual void StopVoice(Voice& v) = 0;
  virtual void SetVoiceGain(Voice& v, float gain) = 0;
  virtual bool VoiceActive(const Voice& v) const = 0;
  float EffectiveVolume(const AudioSource* source, float scale) const;

  std::vector<Voice> voices_;

 private:
  void Refresh();
  static constexpr std::size_t kPlayedKept = 512;
  std::vector<PlayRecord> played_;
  float master_ = 1;
  Mix mix_;
  VoiceId next_ = 1;
};

// The headless twin: voices end after their clip's length of real time.
class RecordingAudioSystem final : public AudioSystem {
 protected:
  bool StartVoice(Voice& v) override;
  void StopVoice(Voice& v) override;
  void SetVoiceGain(Voice& v, float gain) override;
  bool VoiceActive(const Voice& v) const override;
 public:
  void OnFrameEnd() override;
};

// Headless runs get the twin; otherwise SDL_mixer, falling back to the twin
// (with one logged line) when no sound device opens.
std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless);

}  // namespace hc
