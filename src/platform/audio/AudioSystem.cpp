#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/backend/MixerAudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hc {

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

float AudioSystem::EffectiveVolume(const AudioSource* source, float scale) const {
  if (!source || source->mute) return 0;
  float v = std::isfinite(source->volume) ? std::clamp(source->volume, 0.0f, 1.0f) : 0.0f;
  return v * scale * GroupGain(source->music);
}

float AudioSystem::GroupGain(bool music) const { return master_ * mix_.master * (music ? mix_.music : mix_.effects); }

void AudioSystem::SetMix(const Mix& mix) {
  auto take = [](float v, float old) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : old; };
  mix_ = {take(mix.master, mix_.master), take(mix.music, mix_.music), take(mix.effects, mix_.effects)};
  Refresh();
}

VoiceId AudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, const AudioSource& source, float scale,
                          bool loop, bool oneShot) {
  if (!clip || clip->samples.empty()) return 0;
  Voice v;
  v.id = next_++;
  v.source = source.GetHandle();
  v.clip = clip;
  v.scale = scale;
  v.loop = loop;
  v.gain = EffectiveVolume(&source, scale);
  Engine* e = Engine::CurrentOrNull();
  // The record is for tests and scenarios; a long session keeps the newest
  // plays only, so it does not grow with every level played.
  if (played_.size() >= 2 * kPlayedKept) played_.erase(played_.begin(), played_.begin() + kPlayedKept);
  played_.push_back({clip->name, source.Owner().Path(), v.gain, loop, oneShot, e ? e->TimeData().frameCount : 0});
  if (!StartVoice(v)) return 0;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::Stop(VoiceId id) {
  if (!id) return;
  for (auto it = voices_.begin(); it != voices_.end(); ++it)
    if (it->id == id) {
      StopVoice(*it);
      voices_.erase(it);
      return;
    }
}

void AudioSystem::StopAll(const AudioSource& source) {
  Handle h = source.GetHandle();
  for (auto& v : voices_)
    if (v.source == h) StopVoice(v);
  std::erase_if(voices_, [h](const Voice& v) { return v.source == h; });
}

bool AudioSystem::IsPlaying(VoiceId id) const {
  for (const auto& v : voices_)
    if (v.id == id) return VoiceActive(v);
  return false;
}

bool AudioSystem::IsAnyPlaying(const AudioSource& source) const {
  Handle h = source.GetHandle();
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == h && VoiceActive(v); });
}

void AudioSystem::SetMasterVolume(float v) {
  master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : master_;
  Refresh();
}

void AudioSystem::Refresh() {
  for (auto& v : voices_) {
    auto* src = dynamic_cast<AudioSource*>(static_cast<Component*>(HandleTable::Resolve(v.source)));
    float gain = EffectiveVolume(src, v.scale);
    if (gain != v.gain) {
      v.gain = gain;
      SetVoiceGain(v, gain);
    }
  }
}

void AudioSystem::OnFrameEnd() {
  // A removed source's voices end with it.
  for (auto& v : voices_)
    if (!HandleTable::Resolve(v.source)) StopVoice(v);
  std::erase_if(voices_, [this](const Voice& v) { return !HandleTable::Resolve(v.source) || !VoiceActive(v); });
  Refresh();
}

bool RecordingAudioSystem::StartVoice(Voice& v) {
  v.remaining = v.clip->Length();
  return true;
}
void RecordingAudioSystem::StopVoice(Voice& v) { v.remaining = 0; }
void RecordingAudioSystem::SetVoiceGain(Voice&, float) {}
bool RecordingAudioSystem::VoiceActive(const Voice& v) const { return v.loop || v.remaining > 0; }

void RecordingAudioSystem::OnFrameEnd() {
  // Sound runs on real time: a paused game still hears its effects out.
  Engine* e = Engine::CurrentOrNull();
  float dt = e ? e->TimeData().unscaledDeltaTime : 0.0f;
  for (auto& v : voices_) v.remaining -= dt;
  AudioSystem::OnFrameEnd();
}

std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless) {
  if (!headless) {
    auto mixer = std::make_unique<MixerAudioSystem>();
    if (mixer->Ok()) return mixer;
    Log::Warning("Audio: no sound device (" + mixer->Why() + "); sounds are recorded, not heard");
  }
  return std::make_unique<RecordingAudioSystem>();
}

}  // namespace hc
