/*
 * Checks sound playback, clip loading and decoding through a recording audio system that lists its
 * plays instead of leaving them to be judged by ear. The fixture gives each test its own engine; a
 * test makes sources, plays clips on them and steps the engine by hand, so sound time passes only
 * in the frame lengths it chooses. Played() tells how a play began (clip, take, volume, pitch,
 * pan), while SourceGain() tells how loud a source is now, after glides and movement. Master
 * volume is set through static calls on AudioListener, and the tests that lower it put it back to
 * 1.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace hc {
namespace {

std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  // The length is set by the sample count at the clip's default rate, with any fraction of a
  // sample cut off. The value 1000 only has to be non-zero, so that the capture test has something
  // to add up.
  c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 1000);
  return c;
}

// A bank of `n` takes of distinct lengths.
std::shared_ptr<const AudioClip> Bank(const char* name, int n) {
  auto bank = std::make_shared<AudioClip>();
  bank->name = name;
  // Plays may stray up to 4 % either side of normal pitch. Clips from Tone leave this field at its
  // default.
  bank->pitchSpread = 0.04f;
  for (int i = 0; i < n; ++i) {
    auto take = std::make_shared<AudioClip>();
    take->name = std::string(name) + "/" + std::to_string(i + 1);
    // Takes grow by 100 samples each, so a bank of four holds 2000, 2100, 2200 and 2300.
    take->samples.assign(static_cast<size_t>(2000 + 100 * i), 1000);
    bank->takes.push_back(take);
  }
  return bank;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // A function-local static is initialised once per process, so the types go into the global
    // registry for the first test only, however many fixtures are built after it.
    static bool once = [] {
      RegisterAudioTypes(TypeRegistry::Global());
      return true;
    }();
    (void)once;
    // The cast relies on `true` selecting the recording system. Derived fixtures use `audio` in
    // their own constructors, which works because this body has already run.
    audio = static_cast<RecordingAudioSystem*>(engine.AddSystem(CreateAudioSystem(true)));
  }
  AudioSource* Source(const char* name) { return engine.CreateObject(name)->AddComponent<AudioSource>(); }
  // Each frame is a tenth of a second, so Frames(3) moves sound time on by 0.3 s.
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
  // A fatal check, since the indexing below would run off a shorter list.
  ASSERT_EQ(audio->Played().size(), 2u);
  EXPECT_EQ(audio->Played()[0].clip, "coin");
  EXPECT_EQ(audio->Played()[1].clip, "mouse");
  EXPECT_EQ(audio->Played()[1].source, "AudioScript");
  EXPECT_FLOAT_EQ(audio->Played()[0].volume, 0.8f);
  // The one-shot's own scale multiplies the source volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(audio->Played()[1].volume, 0.4f);
  EXPECT_TRUE(audio->Played()[1].oneShot);
  EXPECT_TRUE(fx->IsPlaying());
  // At 0.3 s the coin (0.25 s) is over and the mouse (0.45 s) is not; two more frames reach 0.5 s,
  // past both.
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
  // A restart counts as a new play and adds a second record, though the source was already
  // sounding.
  EXPECT_EQ(audio->Played().size(), 2u);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());

  AudioSource* cat = Source("Cat");
  cat->clip = Tone("meow", 0.3f);
  cat->Play();
  // At a full second this one-shot would outlast the clip, so the check below covers both kinds of
  // play being cut off.
  cat->PlayOneShot(Tone("click", 1.0f));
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
  ASSERT_EQ(audio->Played().size(), 3u);
  // A record keeps the volume its play began with: the music started before the mute and still
  // reads 1, while the two one-shots after it read 0.
  EXPECT_FLOAT_EQ(audio->Played()[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(audio->Played()[1].volume, 0.0f);
  EXPECT_FLOAT_EQ(audio->Played()[2].volume, 0.0f);
  AudioListener::SetMasterVolume(7);  // clamped
  EXPECT_EQ(AudioListener::MasterVolume(), 1);
  b->PlayOneShot(Tone("coin", 0.1f));
  // Master volume is back at 1, so what remains is b's own 0.5, set after its earlier coin.
  EXPECT_FLOAT_EQ(audio->Played().back().volume, 0.5f);
}

TEST_F(AudioTest, SoundsLoadFromTheAssetFolderAndBadPathsAreRefused) {
  std::string error;
  // Banks of takes (folders) and single files, effects and music alike.
  struct Case {
    const char* path;
    size_t takes;  // 0: a single sound
    int channels;
    float shortest, longest;  // seconds
  } cases[] = {
      {"Sounds/click", 0, 1, 0.02f, 0.2f},       {"Sounds/coin", 3, 1, 0.1f, 1},
      {"Sounds/break", 4, 1, 0.2f, 1.5f},        {"Sounds/break_glass", 4, 1, 0.2f, 1.5f},
      {"Sounds/land_wood", 3, 1, 0.1f, 1},       {"Sounds/step_rug", 5, 1, 0.02f, 0.3f},
      {"Sounds/mouse", 3, 1, 0.1f, 1},           {"Sounds/meow", 3, 1, 0.2f, 1},
      {"Sounds/resident_cry", 3, 1, 0.2f, 1.5f}, {"Sounds/purr", 0, 1, 1, 5},
      {"Music/level", 0, 2, 120, 200},          {"Music/complete", 0, 2, 1, 8},
  };
  for (const Case& c : cases) {
    auto clip = Assets::Load<AudioClip>(c.path, &error);
    // Fatal, because the rest of the loop body dereferences the clip.
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->takes.size(), c.takes) << c.path;
    // A bank holds its sound in its takes, so the channel count is read from the first one;
    // Length() is asked of the bank itself.
    const AudioClip& one = c.takes ? *clip->takes.front() : *clip;
    EXPECT_EQ(one.channels, c.channels) << c.path;
    EXPECT_GE(clip->Length(), c.shortest) << c.path;
    EXPECT_LE(clip->Length(), c.longest) << c.path;
  }
  // A compressed clip waits for its first real play to decode.
  auto take = Assets::Load<AudioClip>("Sounds/coin", &error)->takes[0];
  // The samples stay empty until Pcm() is called, so this check has to come before the next one.
  // `take` is a shared pointer of its own and keeps the clip alive after the bank's temporary is
  // gone.
  EXPECT_TRUE(take->samples.empty());
  // Frames count instants, not values: a stereo clip holds two samples for each frame.
  EXPECT_EQ(take->Pcm().size(), take->Frames() * static_cast<size_t>(take->channels));
  EXPECT_EQ(Assets::Load<AudioClip>("Sounds/../../etc/passwd", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Assets::Load<AudioClip>("Sounds/nothing", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(AudioTest, ABankNeverPlaysTheSameTakeTwiceInARowAndSpreadsItsPitch) {
  AudioSource* fx = Source("AudioScript");
  auto crash = Bank("break", 4);
  for (int i = 0; i < 100; ++i) fx->PlayOneShot(crash);
  // A reference, not a copy, so the plays made further down show up in it too.
  const auto& played = audio->Played();
  ASSERT_EQ(played.size(), 100u);
  std::set<std::string> takes;
  std::set<float> pitches;
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i].clip, "break");
    takes.insert(played[i].take);
    pitches.insert(played[i].pitch);
    // The extra 1e-6 leaves room for float rounding at the ends of the spread.
    EXPECT_NEAR(played[i].pitch, 1, 0.04f + 1e-6f);
    if (i > 0) {
      EXPECT_NE(played[i].take, played[i - 1].take) << "play " << i;
    }
  }
  EXPECT_EQ(takes.size(), 4u);  // every take comes round
  // Exactly five values in 100 plays means pitch is picked from fixed steps; a continuous draw
  // would give far more.
  EXPECT_EQ(pitches.size(), 5u);  // -4, -2, 0, 2 and 4 %
  // A bank of one still plays; a single sound keeps its pitch.
  fx->PlayOneShot(Bank("gate", 1));
  fx->PlayOneShot(Bank("gate", 1));
  fx->PlayOneShot(Tone("click", 0.1f));
  // The crashes fill 0 to 99, so 101 is the second gate play: with a single take, the rule against
  // repeats has to give way.
  EXPECT_EQ(played[101].take, "gate/1");
  EXPECT_EQ(played.back().take, "click");
  EXPECT_EQ(played.back().pitch, 1);
}

TEST_F(AudioTest, TheListOfPlaysKeepsTheLatestOnly) {
  AudioSource* fx = Source("Cat");
  auto step = Tone("step", 0.01f);
  // Volumes alternate so the last play can be told from the one before. The last index is
  // kPlaysKept + 9, which is odd, and so 0.5, as long as kPlaysKept is even.
  for (size_t i = 0; i < AudioSystem::kPlaysKept + 10; ++i) fx->PlayOneShot(step, i % 2 ? 0.5f : 1.0f);
  EXPECT_LE(audio->Played().size(), AudioSystem::kPlaysKept);
  EXPECT_FLOAT_EQ(audio->Played().back().volume, 0.5f);  // the very last play is there
}

// The listener at the origin looking down +Z, so +X is the screen's right.
class SpatialAudio : public AudioTest {
 protected:
  SpatialAudio() {
    // The probe reads the fixture's members whenever it is called, so a test moves or turns the
    // listener just by assigning to them.
    audio->SetListenerProbe([this](Listener& l) {
      l.position = listener;
      l.right = right;
      return true;
    });
  }
  Vec3 listener{0, 1.5f, 0};
  Vec3 right{1, 0, 0};
};

TEST_F(SpatialAudio, SoundsArePannedByTheirSideOfTheCameraAndSoftenedByDistance) {
  AudioSource* fx = Source("AudioScript");
  auto vase = Tone("break", 0.2f);
  struct Case {
    Vec3 at;
    float pan;     // sign expected, 0 for centre
    float volume;  // expected, within 1e-3
  } cases[] = {
      {{-3, 0, 2}, -1, 1},     // near, left: full volume, left ear
      {{3, 0, 2}, 1, 1},       // near, right
      {{0, 0, 3}, 0, 1},       // straight ahead
      {{-16, 1.5f, 0}, -1, 0.25f},  // 16 m to the left: a quarter (inverse distance past 4 m)
      {{0, 0, 60}, 0, 0},      // past the far distance: nothing
  };
  for (const Case& c : cases) {
    // Distance includes height, and the listener is 1.5 m up: {-3, 0, 2} is about 3.9 m away, just
    // inside the 4 m of full volume. At 16 m the gain is 4 / 16 = 0.25. At 60 m the same rule
    // would still give about 0.07, so the expected 0 shows a separate cut-off.
    fx->PlayOneShotAt(vase, c.at);
    const PlayRecord& r = audio->Played().back();
    EXPECT_NEAR(r.volume, c.volume, 1e-3f) << c.at.x << "," << c.at.z;
    const StereoGain g = PanGains(r.pan);
    if (c.pan == 0) {
      EXPECT_NEAR(r.pan, 0, 1e-4f);
    } else {
      // Multiplying by the expected sign makes one check serve both sides. The next line asks that
      // the near ear get over twice the far ear's gain.
      EXPECT_GT(r.pan * c.pan, 0.3f) << c.at.x;
      EXPECT_GT(c.pan < 0 ? g.left : g.right, 2 * (c.pan < 0 ? g.right : g.left)) << c.at.x;
    }
  }
  // Turning the camera round swaps the ears.
  right = {-1, 0, 0};
  // The same point as the first row, which was on the left until the right vector was flipped.
  fx->PlayOneShotAt(vase, {-3, 0, 2});
  EXPECT_GT(audio->Played().back().pan, 0.3f);
  // A plain one-shot (the UI's click) is never placed.
  fx->PlayOneShot(Tone("click", 0.1f));
  EXPECT_EQ(audio->Played().back().pan, 0);
  EXPECT_EQ(audio->Played().back().volume, 1);
}

TEST_F(SpatialAudio, ASpatialSourceFollowsItsObject) {
  AudioSource* purr = Source("Cat");
  purr->spatial = true;
  purr->clip = Tone("purr", 1.0f);
  purr->loop = true;
  purr->Owner().SetPosition({-2, 0, 1});
  purr->Play();
  EXPECT_LT(audio->Played().back().pan, -0.3f);
  purr->Owner().SetPosition({20, 0, 1});  // walks off to the right, five times the near distance
  // One second of frames is as long as the clip, so the loop is what keeps the source sounding to
  // be measured.
  Frames(10);  // the glide down settles
  // The vector runs from the listener at height 1.5 to the cat, about 20.08 m, which gives a gain
  // near 0.2.
  EXPECT_NEAR(audio->SourceGain(*purr), 4 / glm::length(Vec3(20, -1.5f, 1)), 1e-3f);
}

TEST_F(AudioTest, EverythingDucksUnderAFullScreenAdAndComesBackSmoothly) {
  bool ad = false;
  // The probe captures `ad` by reference, so flipping the flag takes effect in the frames that
  // follow.
  audio->SetDuckProbe([&] { return ad; });
  AudioSource* music = Source("BackGroundMusic");
  music->music = true;
  music->volume = 0.5f;
  music->clip = Tone("level", 2.0f);
  music->loop = true;
  music->Play();
  // Finer steps than Frames() takes, to catch the gain partway: 0.06 s after the ad starts it is
  // still falling, and 0.4 s later it has settled.
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  };
  step(1);
  EXPECT_FLOAT_EQ(audio->SourceGain(*music), 0.5f);
  ad = true;
  step(3);
  const float early = audio->SourceGain(*music);
  EXPECT_LT(early, 0.5f);  // on its way down, not cut
  EXPECT_GT(early, 0.5f * AudioSystem::kDuckGain);
  step(20);
  EXPECT_NEAR(audio->SourceGain(*music), 0.5f * AudioSystem::kDuckGain, 1e-4f);
  AudioSource* fx = Source("AudioScript");
  fx->PlayOneShot(Tone("coin", 0.1f));  // an effect under the ad starts ducked
  // A new sound takes the ducked level from its start instead of gliding down from full volume.
  EXPECT_NEAR(audio->Played().back().volume, AudioSystem::kDuckGain, 1e-4f);
  ad = false;
  // Coming back takes longer than 0.2 s; the 2 s after that are ample to reach the exact level.
  step(10);
  const float rising = audio->SourceGain(*music);
  EXPECT_GT(rising, 0.5f * AudioSystem::kDuckGain);
  EXPECT_LT(rising, 0.5f);
  step(100);
  EXPECT_FLOAT_EQ(audio->SourceGain(*music), 0.5f);
}

TEST_F(AudioTest, MusicSwellsBackAfterSilenceWhileANewClickIsHeardAtOnce) {
  AudioSource* music = Source("BackGroundMusic");
  music->clip = Tone("level", 2.0f);
  music->loop = true;
  music->Play();
  AudioListener::SetMasterVolume(0);  // pause
  for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
  EXPECT_EQ(audio->SourceGain(*music), 0);
  AudioListener::SetMasterVolume(1);  // resume
  AudioSource* fx = Source("AudioScript");
  fx->PlayOneShot(Tone("click", 0.1f));
  // The click begins at full volume although the music, silent a moment ago, has yet to climb.
  EXPECT_EQ(audio->Played().back().volume, 1);
  engine.Frame(0.1f);
  EXPECT_GT(audio->SourceGain(*music), 0.05f);
  EXPECT_LT(audio->SourceGain(*music), 0.5f);
  for (int i = 0; i < 10; ++i) engine.Frame(0.1f);
  EXPECT_EQ(audio->SourceGain(*music), 1);
  EXPECT_EQ(AudioListener::MasterVolume(), 1);  // the switch itself never glides
}

TEST_F(SpatialAudio, TheTwinsCaptureIsWhatAPlayerWouldHear) {
  const std::string file = ::testing::TempDir() + "capture.wav";
  auto* twin = static_cast<RecordingAudioSystem*>(audio);
  // An empty string means success; a second start while a capture is running returns a message
  // instead.
  ASSERT_EQ(twin->StartCapture(file), "");
  EXPECT_NE(twin->StartCapture(file), "");
  AudioSource* fx = Source("AudioScript");
  fx->PlayOneShotAt(Tone("break", 0.3f), {-3, 0, 0.5f});  // well to the left
  // Thirty frames make half a second, the length expected of the file, though the sound lasts only
  // 0.3 s: the capture follows engine time, silence included.
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
  ASSERT_EQ(twin->StopCapture(), "");
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto heard = AudioClip::FromWav(bytes, "capture", error);
  ASSERT_NE(heard, nullptr) << error;
  EXPECT_EQ(heard->channels, 2);
  EXPECT_EQ(heard->sampleRate, 44100);
  EXPECT_NEAR(heard->Length(), 0.5f, 0.01f);
  double left = 0, right = 0;
  // Stereo samples alternate left, right. Testing i + 1 keeps the pair inside the buffer.
  for (size_t i = 0; i + 1 < heard->samples.size(); i += 2) {
    left += std::abs(heard->samples[i]);
    right += std::abs(heard->samples[i + 1]);
  }
  EXPECT_GT(left, 3 * right);
  // Panning weakens the far ear but does not mute it.
  EXPECT_GT(right, 0);
  std::remove(file.c_str());
}

TEST(AudioClip, RejectsWhatItCannotPlay) {
  std::string error;
  EXPECT_EQ(AudioClip::FromWav({'R', 'I', 'F', 'F'}, "x", error), nullptr);
  EXPECT_EQ(error, "sound 'x': not a WAVE file");
  // A chunk that claims more bytes than the file holds.
  std::vector<uint8_t> lying = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0xff, 0xff, 0, 0};
  EXPECT_EQ(AudioClip::FromWav(lying, "x", error), nullptr);
  EXPECT_EQ(error, "sound 'x': a chunk runs past the end of the file");
  // The right opening letters alone are not enough to pass as a sound.
  EXPECT_EQ(AudioClip::FromOgg({'O', 'g', 'g', 'S', 0, 2}, "y", error), nullptr);
  EXPECT_EQ(error, "sound 'y': not an OGG Vorbis file");
}

}  // namespace
}  // namespace hc
