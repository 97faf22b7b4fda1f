/*
 * Sends the scene's sound effects through a single PlayOneShot, which does nothing when the clip
 * or the AudioSource is absent, so callers need to check neither.
 */
#include "tasks/AudioScript.h"

#include "platform/audio/AudioSource.h"

namespace hc {

void AudioScript::PlayOneShot(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip) return;  // a missing clip plays nothing
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

// The strings are set apart from the C++ identifiers, so renaming a member does not change the
// name it is registered under. PlayOneShot is left out; the operations listed take no arguments.
void AudioScript::Describe(TypeBuilder<AudioScript>& b) {
  b.Field("clickClip", &AudioScript::clickClip)
      .Field("levelCompleteClip", &AudioScript::levelCompleteClip)
      .Field("brokenNoise", &AudioScript::brokenNoise)
      .Field("coinSound", &AudioScript::coinSound)
      .Field("mouseDie", &AudioScript::mouseDie)
      .Field("levelfailed", &AudioScript::levelfailed)
      .Operation("PlayClickSound", &AudioScript::PlayClickSound)
      .Operation("PlayNoiseSound", &AudioScript::PlayNoiseSound)
      .Operation("PlayLevelCompleteSound", &AudioScript::PlayLevelCompleteSound)
      .Operation("PlayCoinSound", &AudioScript::PlayCoinSound)
      .Operation("PlayLevelFailedSound", &AudioScript::PlayLevelFailedSound)
      .Operation("PlayMouseSound", &AudioScript::PlayMouseSound);
}

}  // namespace hc
