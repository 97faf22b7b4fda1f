#include "tasks/LevelMusic.h"

#include <algorithm>

#include "level/LevelManager.h"
#include "platform/core/Time.h"

namespace hc {

void LevelMusic::OnStart() {
  AudioSource* theme = GetComponent<AudioSource>();
  if (!theme) return;
  theme_ = theme;
  themeVolume_ = theme->volume;
  AudioSource* f = Owner().AddComponent<AudioSource>();
  f->clip = finale;
  f->music = true;
  f->loop = true;
  f->volume = 0;
  finale_ = f;
  // Decoded now, with the scene, not in the frame the clock reaches 30 s.
  if (AudioSystem* audio = AudioSystem::Current()) audio->Prepare(finale);
}

void LevelMusic::OnFrame() {
  AudioSource* theme = theme_.Get();
  AudioSource* f = finale_.Get();
  if (!theme || !f) return;
  bool starting = false;
  if (!finalePlaying) {
    LevelManager* level = LevelManager::instance.Get();
    if (!level || !level->timmerStart || level->timmer > finaleSeconds || !finale) return;
    finalePlaying = starting = true;
  }
  if (fade_ >= 1) return;
  // Real time: the crossfade finishes even while a pause holds the clock.
  fade_ = std::min(1.0f, fade_ + Time::UnscaledDeltaTime() / std::max(crossfade, 1e-3f));
  f->volume = themeVolume_ * fade_;
  theme->volume = themeVolume_ * (1 - fade_);
  if (starting) f->Play();  // at the crossfade's first step, not at silence
  if (fade_ >= 1) theme->Stop();
}

void LevelMusic::Describe(TypeBuilder<LevelMusic>& b) {
  b.Field("finale", &LevelMusic::finale)
      .Field("finaleSeconds", &LevelMusic::finaleSeconds)
      .Field("crossfade", &LevelMusic::crossfade)
      .Field("finalePlaying", &LevelMusic::finalePlaying);
}

}  // namespace hc
