#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/backend/MixerAudioSystem.h"
#include "platform/core/Log.h"

namespace hc {
namespace {

// The sound libraries under the mixer print their own complaints straight to
// standard error when no device opens (a screen of them on a machine without
// sound); the one line the caller logs says what matters. With --verbose they
// are let through.
class QuietStderr {
 public:
  QuietStderr() {
    if (Log::Echoes(LogLevel::Info)) return;
    // Text already buffered belongs on the real standard error, so it is flushed before the
    // switch.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If any step fails, standard error stays as it was and Restore just closes the saved copy, if
    // there is one.
    if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) Restore();
    if (null >= 0) close(null);
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void Restore() {
    if (saved_ < 0) return;
    // Flushed while still redirected, so buffered complaints go to /dev/null and don't surface
    // after the switch back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

}  // namespace

struct MixerAudioSystem::State {
  struct Chunk {
    std::shared_ptr<const AudioClip> clip;  // keeps the key alive
    Uint8* buffer = nullptr;
    Mix_Chunk* chunk = nullptr;
  };
  static constexpr int kChannels = 32;
  bool ok = false;
  std::string why;  // when not ok
  int frequency = 0;
  Uint16 format = 0;
  int outChannels = 0;
  // One converted chunk per clip and pitch (in whole cents): a bank's takes
  // at a few pitches each, converted once.
  std::map<std::pair<const AudioClip*, int>, Chunk> chunks;
  std::vector<VoiceId> channelVoice;

  void Init() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_QuerySpec(&frequency, &format, &outChannels);
    Mix_AllocateChannels(kChannels);
    channelVoice.assign(kChannels, 0);
    ok = true;
  }
  void Shutdown() {
    if (!ok) return;
    QuietStderr quiet;
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks) {
      Mix_FreeChunk(c.chunk);
      SDL_free(c.buffer);
    }
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ok = false;
  }
  // Converts once to the device's format. A pitch other than 1 plays the
  // clip as if recorded at a rate that much higher (faster and higher).
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    const int cents = static_cast<int>(std::lround(1200 * std::log2(std::max(pitch, 0.25f))));
    const auto key = std::make_pair(clip.get(), cents);
    if (auto it = chunks.find(key); it != chunks.end()) return it->second.chunk;
    const std::vector<int16_t>& pcm = clip->Pcm();
    if (pcm.empty()) return nullptr;
    const int rate = static_cast<int>(std::lround(clip->sampleRate * std::exp2(cents / 1200.0)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), rate, format,
                          static_cast<Uint8>(outChannels), frequency) < 0) {
      Log::Error("Audio: cannot convert '" + clip->name + "': " + SDL_GetError());
      return nullptr;
    }
    cvt.len = static_cast<int>(pcm.size() * sizeof(int16_t));
    auto* buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult)));
    if (!buf) return nullptr;
    std::memcpy(buf, pcm.data(), static_cast<size_t>(cvt.len));
    cvt.buf = buf;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      SDL_free(buf);
      return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len));
    if (!chunk) {
      SDL_free(buf);
      return nullptr;
    }
    chunks[key] = {clip, buf, chunk};
    clip->ReleasePcm();
    return chunk;
  }
};

MixerAudioSystem::MixerAudioSystem() : mix_(std::make_unique<State>()) { mix_->Init(); }
MixerAudioSystem::~MixerAudioSystem() { mix_->Shutdown(); }
bool MixerAudioSystem::Ok() const { return mix_->ok; }
const std::string& MixerAudioSystem::Why() const { return mix_->why; }

void MixerAudioSystem::Prepare(const std::shared_ptr<const AudioClip>& clip) {
  if (mix_->ok && clip && clip->takes.empty()) mix_->ChunkFor(clip, 1);
}

bool MixerAudioSystem::StartVoice(Voice& v) {
  if (!mix_->ok) return false;
  Mix_Chunk* chunk = mix_->ChunkFor(v.clip, v.pitch);
  if (!chunk) return false;
  int ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
  if (ch < 0 || ch >= State::kChannels) return false;  // every channel busy: the effect is dropped
  Mix_Volume(ch, static_cast<int>(std::lround(v.gain * MIX_MAX_VOLUME)));
  mix_->channelVoice[static_cast<size_t>(ch)] = v.id;
  v.channel = ch;
  SetVoicePan(v, v.pan);  // a channel keeps the last voice's panning otherwise
  return true;
}

void MixerAudioSystem::SetVoicePan(Voice& v, float pan) {
  if (v.channel < 0 || mix_->channelVoice[static_cast<size_t>(v.channel)] != v.id) return;
  const StereoGain g = PanGains(pan);
  auto level = [](float x) { return static_cast<Uint8>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); };
  Mix_SetPanning(v.channel, level(g.left), level(g.right));
}

void MixerAudioSystem::StopVoice(Voice& v) {
  // A finished voice keeps its channel number until the frame ends, and the mixer may have reused
  // the channel. If voice 7 ended on channel 3 and voice 9 now plays there, the id check keeps a
  // stop of 7 from cutting off 9.
  if (v.channel >= 0 && mix_->channelVoice[static_cast<size_t>(v.channel)] == v.id) {
    Mix_HaltChannel(v.channel);
    mix_->channelVoice[static_cast<size_t>(v.channel)] = 0;
  }
}

void MixerAudioSystem::SetVoiceGain(Voice& v, float gain) {
  if (v.channel >= 0 && mix_->channelVoice[static_cast<size_t>(v.channel)] == v.id)
    Mix_Volume(v.channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

bool MixerAudioSystem::VoiceActive(const Voice& v) const {
  // The id must match as well, or a finished voice would seem active while its successor plays on
  // the same channel.
  return v.channel >= 0 && mix_->channelVoice[static_cast<size_t>(v.channel)] == v.id && Mix_Playing(v.channel);
}

}  // namespace hc
