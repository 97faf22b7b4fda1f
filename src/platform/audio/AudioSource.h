#pragma once
// A sound source on a scene object. Play restarts the source's own voice;
// PlayOneShot adds an overlapping voice, so effects mix instead of cutting
// each other off. A clip that is a bank plays one of its takes. Every voice follows the source's volume and the master
// volume. A source that is disabled or removed falls silent.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class AudioSource : public Component {
  HC_COMPONENT(AudioSource)
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;          // 0..1
  bool loop = false;         // for Play (music); one-shots never loop
  bool playOnStart = false;  // plays `clip` whenever the source is enabled, the first time included
  bool mute = false;
  bool music = false;        // follows the player's music volume; otherwise the effects volume
  bool spatial = false;      // heard where its object is: panned and softened by distance from the camera

  // Restarts `clip` from its beginning (a missing clip plays nothing).
  void Play();
  void PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1);
  // A one-shot heard at `position` (world metres), wherever this source is.
  void PlayOneShotAt(const std::shared_ptr<const AudioClip>& c, Vec3 position, float volumeScale = 1);
  // Stops every voice of this source, one-shots included.
  void Stop();
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<AudioSource>& b);

 private:
  VoiceId voice_ = 0;
};

// The master volume every source follows (the sound switch and pause: 0 or 1).
class AudioListener {
 public:
  static void SetMasterVolume(float volume);  // 0..1
  static float MasterVolume();
};

}  // namespace hc
