#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WaveFile.h"
#include "platform/audio/backend/MixerAudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace hc {

StereoGain PanGains(float pan) {
  const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  // A balance: the near speaker keeps the full level, the far one loses it,
  // so panning never lifts a sound above its own level (and a loud crash
  // off to one side does not clip).
  return {p > 0 ? 1 - p : 1.0f, p < 0 ? 1 + p : 1.0f};
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

float AudioSystem::EffectiveVolume(const AudioSource* source, float scale) const {
  // Refresh passes null when the handle no longer resolves to a source, which yields silence.
  if (!source || source->mute) return 0;
  float v = std::isfinite(source->volume) ? std::clamp(source->volume, 0.0f, 1.0f) : 0.0f;
  // Volume 0.5 with a one-shot scale of 0.5 and a group gain of 1 gives 0.25.
  return v * scale * GroupGain(source->music);
}

float AudioSystem::GroupGain(bool music) const { return master_ * mix_.master * (music ? mix_.music : mix_.effects); }

void AudioSystem::SetMix(const Mix& mix) {
  auto take = [](float v, float old) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : old; };
  mix_ = {take(mix.master, mix_.master), take(mix.music, mix_.music), take(mix.effects, mix_.effects)};
}

float AudioSystem::NextUnit() {
  // xorshift64*: small, fast and the same on every target.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  return Random::UnitFloat(rng_ * 0x2545F4914F6CDD1Dull);
}

std::shared_ptr<const AudioClip> AudioSystem::PickTake(const std::shared_ptr<const AudioClip>& clip, float& pitch) {
  pitch = 1;
  if (clip->takes.empty()) return clip;
  const size_t n = clip->takes.size();
  auto last = std::find_if(lastTake_.begin(), lastTake_.end(), [&](const auto& p) { return p.first == clip.get(); });
  size_t pick = std::min(static_cast<size_t>(NextUnit() * static_cast<float>(n)), n - 1);
  if (last != lastTake_.end() && n > 1) {
    // One of the other takes, evenly: never the same twice in a row.
    pick = std::min(static_cast<size_t>(NextUnit() * static_cast<float>(n - 1)), n - 2);
    if (pick >= last->second) ++pick;
  }
  if (last == lastTake_.end()) lastTake_.emplace_back(clip.get(), pick);
  else last->second = pick;
  // A few steps of pitch, not a continuum: the mixer converts each take once
  // per pitch it plays at, and five of each are variety enough.
  const float step = std::round(kPitchSteps * (2 * NextUnit() - 1)) / kPitchSteps;
  pitch = 1 + clip->pitchSpread * step;
  return clip->takes[pick];
}

void AudioSystem::Target(const Voice& v, const AudioSource* src, float& gain, float& pan) const {
  gain = EffectiveVolume(src, v.scale) * duck_;
  pan = 0;
  if (!(v.spatial || v.placed) || !hasListener_) return;
  const Vec3 where = v.placed ? v.at : src ? src->Owner().Position() : listener_.position;
  const Vec3 d = where - listener_.position;
  const float distance = glm::length(d);
  if (distance > 1e-4f) {
    Vec3 right = listener_.right;
    right.y = 0;  // left and right on the floor plane: a tilted camera does not move sounds up into one ear
    const float len = glm::length(right);
    const Vec3 flat(d.x, 0, d.z);
    const float flatLen = glm::length(flat);
    if (len > 1e-4f && flatLen > 1e-4f) pan = kPanWidth * glm::dot(flat / flatLen, right / len);
  }
  // Inverse distance past the near distance, faded to nothing at the far one.
  float att = distance <= kNearDistance ? 1.0f : kNearDistance / distance;
  att *= std::clamp((kFarDistance - distance) / (kFarDistance * 0.25f), 0.0f, 1.0f);
  gain *= att;
}

VoiceId AudioSystem::Play(const std::shared_ptr<const AudioClip>& clip, const AudioSource& source,
                          const PlayOptions& how) {
  if (!clip || clip->Length() <= 0) return 0;
  Voice v;
  v.id = next_++;
  v.source = source.GetHandle();
  v.clip = PickTake(clip, v.pitch);
  if (!v.clip || v.clip->Length() <= 0) return 0;
  v.scale = how.scale;
  v.loop = how.loop;
  v.spatial = source.spatial;
  v.placed = how.placed;
  v.at = how.at;
  if ((v.spatial || v.placed) && listenerProbe_) hasListener_ = listenerProbe_(listener_);
  Target(v, &source, v.gain, v.pan);
  Engine* e = Engine::CurrentOrNull();
  // A long session's footsteps would grow the list without end: the oldest
  // half goes when it is full.
  if (played_.size() >= kPlaysKept) played_.erase(played_.begin(), played_.begin() + kPlaysKept / 2);
  played_.push_back({clip->name, v.clip->name, source.Owner().Path(), v.gain, v.pan, v.pitch, how.loop, how.oneShot,
                     e ? e->TimeData().frameCount : 0});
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
  // Erasing a voice does not silence it, so the backend must stop each one before the list forgets
  // it.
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

float AudioSystem::SourceGain(const AudioSource& source) const {
  float g = 0;
  for (const auto& v : voices_)
    if (v.source == source.GetHandle() && VoiceActive(v)) g = std::max(g, v.gain);
  return g;
}

void AudioSystem::SetMasterVolume(float v) { master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : master_; }

void AudioSystem::Refresh(float dt) {
  // The camera is looked for only while a sound in the world plays.
  const bool placed = std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.spatial || v.placed; });
  if (placed && listenerProbe_) hasListener_ = listenerProbe_(listener_);
  const float duckTarget = duckProbe_ && duckProbe_() ? kDuckGain : 1.0f;
  const float duckStep = dt * (1 - kDuckGain) / (duckTarget < duck_ ? kDuckDown : kDuckUp);
  duck_ = duckTarget < duck_ ? std::max(duckTarget, duck_ - duckStep) : std::min(duckTarget, duck_ + duckStep);
  for (auto& v : voices_) {
    auto* src = dynamic_cast<AudioSource*>(static_cast<Component*>(HandleTable::Resolve(v.source)));
    float gain = 0, pan = 0;
    Target(v, src, gain, pan);
    // The same glide time whatever the level: quiet music swells as slowly as
    // loud. Silence is at once: the sound switch off or a pause is never heard.
    const float glided = gain > v.gain ? std::min(gain, v.gain + dt * std::max(gain, 1e-3f) / kGlideUp)
                         : gain <= 0   ? 0.0f
                                       : std::max(gain, v.gain - dt / kGlideDown);
    if (glided != v.gain) {
      v.gain = glided;
      SetVoiceGain(v, glided);
    }
    if (pan != v.pan) {
      v.pan = pan;
      SetVoicePan(v, pan);
    }
  }
}

void AudioSystem::OnFrameEnd() {
  // A removed source's voices end with it.
  for (auto& v : voices_)
    if (!HandleTable::Resolve(v.source)) StopVoice(v);
  std::erase_if(voices_, [this](const Voice& v) { return !HandleTable::Resolve(v.source) || !VoiceActive(v); });
  // Sound runs on real time: a paused game still hears its effects out.
  Engine* e = Engine::CurrentOrNull();
  Refresh(e ? e->TimeData().unscaledDeltaTime : 0.0f);
}

// --- the recording twin ---

struct RecordingAudioSystem::Capture {
  static constexpr int kRate = 44100;
  std::string file;
  std::vector<float> mix;  // interleaved stereo
};

RecordingAudioSystem::RecordingAudioSystem() = default;

RecordingAudioSystem::~RecordingAudioSystem() {
  if (capture_) {
    std::string error = StopCapture();
    if (!error.empty()) Log::Error("Audio: " + error);
  }
}

bool RecordingAudioSystem::StartVoice(Voice& v) {
  v.remaining = v.clip->Length() / v.pitch;
  return true;
}
void RecordingAudioSystem::StopVoice(Voice& v) { v.remaining = 0; }
void RecordingAudioSystem::SetVoiceGain(Voice&, float) {}
void RecordingAudioSystem::SetVoicePan(Voice&, float) {}
bool RecordingAudioSystem::VoiceActive(const Voice& v) const { return v.loop || v.remaining > 0; }

void RecordingAudioSystem::OnFrameEnd() {
  Engine* e = Engine::CurrentOrNull();
  float dt = e ? e->TimeData().unscaledDeltaTime : 0.0f;
  if (capture_) MixInto(*capture_, dt);
  for (auto& v : voices_) {
    v.remaining -= dt;
    v.elapsed += dt;
  }
  AudioSystem::OnFrameEnd();
}

void RecordingAudioSystem::MixInto(Capture& c, double seconds) {
  const size_t frames = static_cast<size_t>(std::lround(seconds * Capture::kRate));
  const size_t start = c.mix.size() / 2;
  c.mix.resize(c.mix.size() + 2 * frames, 0.0f);
  for (const auto& v : voices_) {
    if (!VoiceActive(v)) continue;
    const auto& pcm = v.clip->Pcm();
    const size_t clipFrames = v.clip->Frames();
    if (pcm.empty() || clipFrames == 0) continue;
    const StereoGain pg = PanGains(v.pan);
    const double step = static_cast<double>(v.clip->sampleRate) * v.pitch / Capture::kRate;
    double pos = v.elapsed * v.clip->sampleRate * v.pitch;
    const int ch = v.clip->channels;
    for (size_t i = 0; i < frames; ++i, pos += step) {
      size_t at = static_cast<size_t>(pos);
      if (at >= clipFrames) {
        if (!v.loop) break;
        at %= clipFrames;
      }
      const float l = pcm[at * static_cast<size_t>(ch)] / 32768.0f;
      const float r = pcm[at * static_cast<size_t>(ch) + static_cast<size_t>(ch - 1)] / 32768.0f;
      c.mix[2 * (start + i)] += l * v.gain * pg.left;
      c.mix[2 * (start + i) + 1] += r * v.gain * pg.right;
    }
  }
}

std::string RecordingAudioSystem::StartCapture(const std::string& file) {
  if (capture_) return "a capture is running already";
  if (FILE* f = std::fopen(file.c_str(), "wb")) std::fclose(f);
  else return "cannot write " + file;
  capture_ = std::make_unique<Capture>();
  capture_->file = file;
  return {};
}

std::string RecordingAudioSystem::StopCapture() {
  if (!capture_) return "no capture is running";
  auto c = std::move(capture_);
  std::vector<int16_t> pcm(c->mix.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(c->mix[i], -1.0f, 1.0f) * 32767));
  const bool ok = WriteWave(c->file, Capture::kRate, 2, pcm);
  return ok ? std::string() : "cannot write " + c->file;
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
