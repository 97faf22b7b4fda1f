#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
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

// The packaged sounds through the real mixer: a compressed clip decoded on
// its first play, a bank's takes converted at their pitches, panned voices.
TEST(MixerAudioSystem, PlaysCompressedBanksPannedAndPitched) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterAudioTypes(TypeRegistry::Global());
  Engine engine;
  auto* audio = engine.AddSystem(std::make_unique<MixerAudioSystem>());
  if (!audio->Ok()) GTEST_SKIP() << "no audio driver: " << audio->Why();
  audio->SetListenerProbe([](Listener& l) {
    l.position = Vec3(0);
    l.right = Vec3(1, 0, 0);
    return true;
  });
  auto* src = engine.CreateObject("Src")->AddComponent<AudioSource>();
  std::string error;
  auto bank = Assets::Load<AudioClip>("Sounds/break_glass", &error);
  auto stinger = Assets::Load<AudioClip>("Music/complete", &error);
  ASSERT_TRUE(bank && stinger) << error;
  for (int i = 0; i < 12; ++i) src->PlayOneShotAt(bank, {i % 2 ? -3.0f : 3.0f, 0, 2});
  audio->Prepare(stinger);  // decoded and converted ahead of its play
  src->clip = stinger;
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  engine.Frame(0.02f);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_EQ(audio->Played().size(), 13u);
  src->Stop();
}

}  // namespace
}  // namespace hc
