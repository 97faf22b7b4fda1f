/*
 * Passes a scene component's playback requests to the running audio system, which owns the voices.
 * The component remembers only the voice that Play() started; one-shots are found again through
 * the source's handle, which is how Stop() and IsPlaying() cover them. Without a running system,
 * requests do nothing and IsPlaying() is false.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace hc {

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnStart", &AudioSource::playOnStart)
      .Field("mute", &AudioSource::mute)
      .Field("music", &AudioSource::music)
      .Field("spatial", &AudioSource::spatial)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
  AudioSystem* a = AudioSystem::Current();
  if (!a) return;
  // The old id may be 0 or belong to a voice that has ended; the system ignores both. With no clip
  // set, the old voice still stops and voice_ becomes 0.
  a->Stop(voice_);
  voice_ = a->Play(clip, *this, 1, loop, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
  if (AudioSystem* a = AudioSystem::Current()) a->Play(c, *this, std::clamp(volumeScale, 0.0f, 1.0f), false, true);
}

void AudioSource::PlayOneShotAt(const std::shared_ptr<const AudioClip>& c, Vec3 position, float volumeScale) {
  AudioSystem::PlayOptions how;
  how.scale = std::clamp(volumeScale, 0.0f, 1.0f);
  how.oneShot = true;
  // Makes the system pan and fade from `at` instead of the owner's position, even when `spatial`
  // is off.
  how.placed = true;
  how.at = position;
  if (AudioSystem* a = AudioSystem::Current()) a->Play(c, *this, how);
}

void AudioSource::Stop() {
  if (AudioSystem* a = AudioSystem::Current()) a->StopAll(*this);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  AudioSystem* a = AudioSystem::Current();
  return a && a->IsAnyPlaying(*this);
}

void AudioSource::OnEnable() {
  if (playOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

namespace {
// Only while no audio system runs (tools, some tests): remembered so a later
// read returns what was set.
float& DetachedMaster() {
  static float v = 1;
  return v;
}
}  // namespace

void AudioListener::SetMasterVolume(float volume) {
  if (AudioSystem* a = AudioSystem::Current()) a->SetMasterVolume(volume);
  else DetachedMaster() = std::clamp(volume, 0.0f, 1.0f);
}

float AudioListener::MasterVolume() {
  AudioSystem* a = AudioSystem::Current();
  return a ? a->MasterVolume() : DetachedMaster();
}

}  // namespace hc
