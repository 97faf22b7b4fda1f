#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/backend/MixerAudioSystem.h"
#include "platform/core/Engine.h"

namespace hc {
namespace {

// Runs the real mixer on SDL's dummy driver: a test must never need, or
// make noise on, a real sound device.
TEST(MixerAudioSystem, PlaysStopsAndFollowsMasterVolume) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Engine engine;
  auto* audio = engine.AddSystem(std::make_unique<MixerAudioSystem>());
  if (!audio->Ok()) GTEST_SKIP() << "no audio driver: " << audio->Why();
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->samples.assign(22050, 4000);
  auto* src = engine.CreateObject("Src")->AddComponent<AudioSource>();
  src->clip = clip;
  src->loop = true;
  src->Play();
  src->PlayOneShot(clip);
  EXPECT_TRUE(src->IsPlaying());
  AudioListener::SetMasterVolume(0);
  engine.Frame(0.02f);
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(audio->Played().size(), 2u);
}

}  // namespace
}  // namespace hc
