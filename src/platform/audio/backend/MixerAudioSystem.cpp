/*
 * Plays voices through SDL_mixer. State owns the device, a cache of clips converted to the
 * device's format, and a table saying which voice last took each channel. StartVoice fetches or
 * builds the converted chunk, lets the mixer pick a channel and enters the voice's id in the
 * table; the other voice calls act only while that entry still matches. If Init fails, ok stays
 * false and why holds the reason.
 */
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
  std::map<const AudioClip*, Chunk> chunks;
  std::vector<VoiceId> channelVoice;

  void Init() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = Mix_GetError();
      // Undoes the SDL_InitSubSystem above, since Shutdown returns early when ok is false. The
      // error text is copied first.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    // The device may open with other settings than those requested; ChunkFor converts to the
    // values read here.
    Mix_QuerySpec(&frequency, &format, &outChannels);
    Mix_AllocateChannels(kChannels);
    channelVoice.assign(kChannels, 0);
    ok = true;
  }
  void Shutdown() {
    if (!ok) return;
    QuietStderr quiet;
    // Channels play straight from the buffers freed below, so all of them are halted first.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks) {
      Mix_FreeChunk(c.chunk);
      // Mix_QuickLoad_RAW does not take ownership of the samples, so Mix_FreeChunk leaves the
      // buffer to be freed here.
      SDL_free(c.buffer);
    }
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ok = false;
  }
  // Converts once to the device's format.
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // Keyed by the clip's address. Each entry holds its clip until Shutdown, so no other clip can
    // take that address and get the wrong sound.
    if (auto it = chunks.find(clip.get()); it != chunks.end()) return it->second.chunk;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, format,
                          static_cast<Uint8>(outChannels), frequency) < 0) {
      Log::Error("Audio: cannot convert '" + clip->name + "': " + SDL_GetError());
      return nullptr;
    }
    cvt.len = static_cast<int>(clip->samples.size() * sizeof(int16_t));
    // SDL converts in place and may need len_mult times the input size along the way, so the
    // buffer is allocated for that and not just for the samples.
    auto* buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult)));
    if (!buf) return nullptr;
    std::memcpy(buf, clip->samples.data(), static_cast<size_t>(cvt.len));
    cvt.buf = buf;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      SDL_free(buf);
      return nullptr;
    }
    // len_cvt is the size after conversion; when none was needed the original length stands, such
    // as 2000 bytes for 1000 samples.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len));
    if (!chunk) {
      SDL_free(buf);
      return nullptr;
    }
    chunks[clip.get()] = {clip, buf, chunk};
    return chunk;
  }
};

MixerAudioSystem::MixerAudioSystem() : mix_(std::make_unique<State>()) { mix_->Init(); }
MixerAudioSystem::~MixerAudioSystem() { mix_->Shutdown(); }
bool MixerAudioSystem::Ok() const { return mix_->ok; }
const std::string& MixerAudioSystem::Why() const { return mix_->why; }

bool MixerAudioSystem::StartVoice(Voice& v) {
  if (!mix_->ok) return false;
  Mix_Chunk* chunk = mix_->ChunkFor(v.clip);
  if (!chunk) return false;
  // The first -1 asks for any free channel; a loop count of -1 repeats endlessly and 0 plays once.
  int ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
  if (ch < 0 || ch >= State::kChannels) return false;  // every channel busy: the effect is dropped
  // The channel is known only once playback has begun, so its volume is set afterwards. A gain of
  // 0.5 becomes 64 of 128.
  Mix_Volume(ch, static_cast<int>(std::lround(v.gain * MIX_MAX_VOLUME)));
  mix_->channelVoice[static_cast<size_t>(ch)] = v.id;
  v.channel = ch;
  return true;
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
