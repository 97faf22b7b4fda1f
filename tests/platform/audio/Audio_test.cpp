/*
 * Tests audio sources against a recording audio system, so what was started can be read back from
 * a list. Clips are made up in memory, except in the tests of loading from the asset folder and of
 * raw WAVE bytes. A test starts sounds on sources, steps the engine in 0.1 s frames to let them
 * run out, and compares the recorded clip, source and volume. The master volume is static and
 * shared by the sources.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"

namespace hc {
namespace {

// The sample count alone sets how long the clip sounds. The constant sample value does not matter,
// since the tests read volume from the records.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 1000);
  return c;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // The fixture is built anew for each test, but the static initializer registers the types only
    // once per process.
    static bool once = [] {
      RegisterAudioTypes(TypeRegistry::Global());
      return true;
    }();
    (void)once;
    // The cast is valid only because the argument `true` asks for the recording system. The engine
    // owns it.
    audio = static_cast<RecordingAudioSystem*>(engine.AddSystem(CreateAudioSystem(true)));
  }
  AudioSource* Source(const char* name) { return engine.CreateObject(name)->AddComponent<AudioSource>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.1f);
  }
  Engine engine;
  AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, OverlappingOneShotsAreBothHeardAndEndOnTheirOwn) {
  AudioSource* fx = Source("AudioScript");
  fx->volume = 0.8f;
  fx->PlayOneShot(Tone("coin", 0.25f));
  fx->PlayOneShot(Tone("mouse", 0.45f), 0.5f);
  ASSERT_EQ(audio->Played().size(), 2u);
  EXPECT_EQ(audio->Played()[0].clip, "coin");
  EXPECT_EQ(audio->Played()[1].clip, "mouse");
  EXPECT_EQ(audio->Played()[1].source, "AudioScript");
  EXPECT_FLOAT_EQ(audio->Played()[0].volume, 0.8f);
  // The one-shot's own scale multiplies the source volume: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(audio->Played()[1].volume, 0.4f);
  EXPECT_TRUE(audio->Played()[1].oneShot);
  EXPECT_TRUE(fx->IsPlaying());
  // At 0.3 s the 0.25 s coin is over and the 0.45 s mouse still sounds; at 0.5 s both are done.
  Frames(3);
  EXPECT_TRUE(fx->IsPlaying());  // the longer one still sounds
  Frames(2);
  EXPECT_FALSE(fx->IsPlaying());
  fx->PlayOneShot(nullptr);  // a missing clip plays nothing
  EXPECT_EQ(audio->Played().size(), 2u);
}

TEST_F(AudioTest, PlayRestartsStopSilencesAndMusicLoops) {
  AudioSource* music = Source("Music");
  music->clip = Tone("music", 0.2f);
  music->loop = true;
  music->Play();
  // One second is five times the clip's length, so only looping can keep it playing.
  Frames(10);
  EXPECT_TRUE(music->IsPlaying());
  music->Play();
  // Starting again while already playing counts as a new start and adds a second record.
  EXPECT_EQ(audio->Played().size(), 2u);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());

  AudioSource* cat = Source("Cat");
  cat->clip = Tone("meow", 0.3f);
  cat->Play();
  cat->PlayOneShot(Tone("click", 1.0f));
  // Both the 0.3 s clip and the 1 s one-shot are still sounding at this point, so deactivating the
  // object has to stop the two of them.
  cat->Owner().SetActive(false);  // a disabled source falls silent
  EXPECT_FALSE(cat->IsPlaying());
}

TEST_F(AudioTest, MasterVolumeZeroSilencesEverySource) {
  AudioSource* a = Source("A");
  AudioSource* b = Source("B");
  a->clip = Tone("music", 1.0f);
  a->loop = true;
  a->Play();
  AudioListener::SetMasterVolume(0);
  EXPECT_EQ(AudioListener::MasterVolume(), 0);
  a->PlayOneShot(Tone("click", 0.1f));
  b->PlayOneShot(Tone("coin", 0.1f));
  b->volume = 0.5f;
  b->Play();  // no clip: nothing
  // Play without a clip leaves no record, so there are three, not four. The first keeps volume 1
  // because a record holds the volume at the start of the sound, before the master was set to 0.
  ASSERT_EQ(audio->Played().size(), 3u);
  EXPECT_FLOAT_EQ(audio->Played()[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(audio->Played()[1].volume, 0.0f);
  EXPECT_FLOAT_EQ(audio->Played()[2].volume, 0.0f);
  // Besides testing the clamp, this puts the static master volume back to 1 for the tests that
  // follow.
  AudioListener::SetMasterVolume(7);  // clamped
  EXPECT_EQ(AudioListener::MasterVolume(), 1);
  b->PlayOneShot(Tone("coin", 0.1f));
  EXPECT_FLOAT_EQ(audio->Played().back().volume, 0.5f);
}

TEST_F(AudioTest, SoundsLoadFromTheAssetFolderAndBadPathsAreRefused) {
  std::string error;
  for (const char* name : {"click", "coin", "break", "mouse", "level_complete", "level_failed", "meow",
                           "resident_cry", "music"}) {
    auto clip = Assets::Load<AudioClip>(std::string("Sounds/") + name, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_GT(clip->Length(), 0.03f);
    EXPECT_LT(clip->Length(), 5.0f);
  }
  // The path climbs out of the asset folder and has to be refused with a null clip and a message,
  // not an exception.
  EXPECT_EQ(Assets::Load<AudioClip>("Sounds/../../etc/passwd", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Assets::Load<AudioClip>("Sounds/nothing", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(AudioClip, RejectsWhatItCannotPlay) {
  std::string error;
  // Four bytes hold the RIFF tag but no WAVE tag, so the header check has to stop before reading
  // past the end.
  EXPECT_EQ(AudioClip::FromWav({'R', 'I', 'F', 'F'}, "x", error), nullptr);
  EXPECT_EQ(error, "sound 'x': not a WAVE file");
  // A chunk that claims more bytes than the file holds.
  std::vector<uint8_t> lying = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0xff, 0xff, 0, 0};
  // The size bytes ff ff 00 00 are little-endian for 65535, while the file ends right after them
  // at 20 bytes.
  EXPECT_EQ(AudioClip::FromWav(lying, "x", error), nullptr);
  EXPECT_EQ(error, "sound 'x': a chunk runs past the end of the file");
}

}  // namespace
}  // namespace hc
