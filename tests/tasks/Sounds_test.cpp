/*
 * Drives the sound components against a recording audio system and judges them by the clips,
 * takes, volumes and pans it logs. The fixture builds a small room with a fixed listener, a
 * breakable task and a level clock set by hand; a second fixture adds a cat whose motion and
 * grounded flag the tests dictate. Most tests clear the log, act for some frames, then read the
 * records back by clip prefix. Breaking and the finale also need the level to be in play, which
 * the fixture leaves off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "cat/AnimalController.h"
#include "cat/CatTypes.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "level/LevelTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Template.h"
#include "tasks/AudioScript.h"
#include "tasks/BrokenThings.h"
#include "tasks/CatSounds.h"
#include "tasks/LevelMusic.h"
#include "tasks/TasksTypes.h"

namespace hc {
namespace {

// The recording twin, the house's real sounds, a floor, a level whose task
// is "glass", and a camera at the origin looking down +Z (so -X is left).
class HouseSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    auto& r = TypeRegistry::Global();
    RegisterAudioTypes(r);
    RegisterPhysicsTypes(r);
    RegisterLevelTypes(r);
    RegisterCatTypes(r);
    RegisterTasksTypes(r);
    audio = engine.AddSystem(CreateAudioSystem(true));
    // The ears are fixed at the origin, 1.5 up, with +X to the right, so a sound's pan depends
    // only on where its source stands.
    audio->SetListenerProbe([](Listener& l) {
      l.position = Vec3(0, 1.5f, 0);
      l.right = Vec3(1, 0, 0);
      return true;
    });
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    SceneObject* floor = engine.CreateObject("FloorLiving");
    floor->tag = "Ground";
    // Half the floor's height of 1 above -0.5 puts its top at y 0, the level the drop heights
    // below count from.
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    SceneObject* player = engine.CreateObject("AudioScript");
    player->AddComponent<AudioSource>();
    sounds = player->AddComponent<AudioScript>();
    sounds->brokenNoise = SoundBank("break");
    level = engine.CreateObject("Level")->AddComponent<LevelInfo>();
    level->taskKeyword = "glass";
    manager = engine.CreateObject("LevelManager")->AddComponent<LevelManager>();
    manager->SetEnabled(false);  // the level and its clock are set by hand
    manager->Levels = {level};
    engine.Frame(0.02f);
  }
  void Seconds(float s, float dt = 0.02f) {
    // Adding a half rounds to the nearest frame count, since a quotient such as 4.9999 would
    // otherwise be cut to 4. One second at 0.02 is 50 frames.
    for (int i = 0; i < static_cast<int>(s / dt + 0.5f); ++i) engine.Frame(dt);
  }
  SceneObject* Thing(const char* tag, Vec3 at) {
    SceneObject* o = engine.CreateObject(tag);
    o->tag = tag;
    o->SetPosition(at);
    return o;
  }
  // Matches only at the start of the clip name, so "break" also gathers "break_glass" and
  // "break_wood". The records are copies and stay usable after ClearPlayed.
  std::vector<PlayRecord> Heard(const std::string& prefix) const {
    std::vector<PlayRecord> out;
    for (const auto& p : audio->Played())
      if (p.clip.rfind(prefix, 0) == 0) out.push_back(p);
    return out;
  }

  Engine engine;
  AudioSystem* audio = nullptr;
  AudioScript* sounds = nullptr;
  LevelInfo* level = nullptr;
  LevelManager* manager = nullptr;
};

TEST_F(HouseSounds, ThingsBreakAndLandByTheirMaterial) {
  struct Case {
    const char* tag;
    const char* material;  // set on its BrokenThings; "" for none
    bool broke;
    const char* clip;
  } cases[] = {
      {"glass", "", true, "break_glass"}, {"vase", "", true, "break"},  // china breaks with brokenNoise itself
      {"plate", "", false, "land_china"}, {"book", "", false, "land_paper"},
      {"TV", "", false, "land_plastic"},  {"key", "", false, "land_metal"},
      {"chair", "", true, "break_wood"},  {"book", "metal", false, "land_metal"},
  };
  for (const Case& c : cases) {
    SceneObject* o = Thing(c.tag, {1, 0, 3});
    // With no BrokenThings on the object, its tag alone picks the sound. Where a material is set
    // it wins: the book that lands as paper lands as metal in the last case.
    if (*c.material) o->AddComponent<BrokenThings>()->material = c.material;
    // Cleared per case so that the size check below counts this call's sound alone.
    audio->ClearPlayed();
    sounds->PlayNoiseSound(*o, c.broke);
    ASSERT_EQ(audio->Played().size(), 1u) << c.tag;
    EXPECT_EQ(audio->Played()[0].clip, c.clip) << c.tag;
  }
  // A gentle landing is quieter than a hard one.
  SceneObject* cup = Thing("cup", {0, 0, 3});
  audio->ClearPlayed();
  // The last argument is the strength of the landing; a quarter of full strength has to come out
  // at less than half the volume.
  sounds->PlayNoiseSound(*cup, false, 0.25f);
  sounds->PlayNoiseSound(*cup, false, 1);
  EXPECT_LT(audio->Played()[0].volume, audio->Played()[1].volume / 2);
}

TEST_F(HouseSounds, AHundredBreaksGiveSeveralTakesAndNeverTheSameTwiceInARow) {
  SceneObject* vase = Thing("vase", {0, 0, 3});
  for (int i = 0; i < 100; ++i) sounds->PlayNoiseSound(*vase, true);
  const auto breaks = Heard("break");
  ASSERT_EQ(breaks.size(), 100u);
  std::set<std::string> takes;
  for (size_t i = 0; i < breaks.size(); ++i) {
    takes.insert(breaks[i].take);
    if (i > 0) {
      EXPECT_NE(breaks[i].take, breaks[i - 1].take) << i;
    }
  }
  // Two takes played in turn would already pass the check on neighbours, so the number of
  // different takes is tested as well.
  EXPECT_GE(takes.size(), 3u);
}

TEST_F(HouseSounds, AGlassKnockedOffLeftOfTheCameraShattersInTheLeftEar) {
  // The level's task object falls to the floor and breaks there, into pieces
  // (in play: before Play nothing breaks).
  manager->timmerStart = true;
  // A template with nothing but a named root is enough here: the level then has something to spawn
  // for the broken glass, and no shard adds a sound of its own.
  auto shards = std::make_shared<Template>();
  shards->root.name = "Shards";
  level->broken = shards;
  // Its tag equals the level's keyword, so this one breaks, while the plate below only lands. Half
  // its height of 0.2 off the start at 0.6 leaves a fall of 0.5.
  SceneObject* glass = Thing("glass", {-2.5f, 0.6f, 2});
  glass->AddComponent<PhysicsBody>()->mass = 0.3f;
  glass->AddComponent<BoxCollider>()->size = Vec3(0.1f, 0.2f, 0.1f);
  glass->AddComponent<BrokenThings>();
  SceneObject* plate = Thing("plate", {2.5f, 0.6f, 2});  // and a plate lands on the right
  plate->AddComponent<PhysicsBody>()->mass = 0.3f;
  plate->AddComponent<BoxCollider>()->size = Vec3(0.25f, 0.05f, 0.25f);
  plate->AddComponent<BrokenThings>();
  Seconds(1);
  const auto shattered = Heard("break_glass");
  // Exactly one, although the simulation runs on after the impact: a broken object must not break
  // again.
  ASSERT_EQ(shattered.size(), 1u);
  const StereoGain ears = PanGains(shattered[0].pan);
  EXPECT_GT(ears.left, 2 * ears.right);
  const auto landed = Heard("land_china");
  ASSERT_FALSE(landed.empty());
  // The plate may touch down more than once, so at least one landing is asked for and the first is
  // measured. A positive pan is to the right.
  EXPECT_GT(landed[0].pan, 0.3f);
}

TEST_F(HouseSounds, TheLivelierVariationTakesOverWithTheLastThirtySeconds) {
  SceneObject* music = engine.CreateObject("BackGroundMusic");
  auto* theme = music->AddComponent<AudioSource>();
  theme->clip = Assets::Load<AudioClip>("Music/level");
  theme->music = theme->loop = theme->playOnStart = true;
  theme->volume = 0.5f;
  auto* finale = music->AddComponent<LevelMusic>();
  finale->finale = Assets::Load<AudioClip>("Music/finale");
  // 20 is already under the 30 second mark, so silence here shows that the level must be in play
  // too.
  manager->timmer = 20;  // before Play the clock stands: nothing changes
  Seconds(0.5f, 0.1f);
  EXPECT_TRUE(Heard("finale").empty());
  // Steps of 0.1 from 31.05 go past 30 between 30.05 and 29.95, on the eleventh frame. The odd
  // 0.05 keeps every step clear of 30 itself, where float rounding could shift the result by a
  // frame.
  manager->timmer = 31.05f;
  manager->timmerStart = true;
  // Stays -1 if the finale never plays, which the lower bound below then catches.
  float startedAt = -1;
  for (int i = 0; i < 20 && startedAt < 0; ++i) {
    manager->timmer -= 0.1f;
    engine.Frame(0.1f);
    if (!Heard("finale").empty()) startedAt = manager->timmer;
  }
  EXPECT_LE(startedAt, 30.0f);
  EXPECT_GT(startedAt, 29.9f);  // the very frame the clock passed 30
  Seconds(3.5f, 0.1f);          // the crossfade and the glide settle
  EXPECT_FALSE(theme->IsPlaying());
  const auto& voices = finale->Owner().GetComponents<AudioSource>();
  // The test added one source, the theme; the second is the voice that plays the finale.
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_NEAR(audio->SourceGain(*voices[1]), 0.5f, 1e-4f);  // the theme's own volume
  music->SetActive(false);  // the outcome hides it
  EXPECT_FALSE(voices[1]->IsPlaying());
}

// A cat whose controller is only read: the test sets its state.
class CatSoundsTest : public HouseSounds {
 protected:
  void SetUp() override {
    // The base fixture goes first, as the cat needs its registered types, systems and floor.
    HouseSounds::SetUp();
    SceneObject* rug = engine.CreateObject("Rug");
    // Centred on x 10 and 3 wide, it spans 8.5 to 11.5. It has no collider, so the paws can't
    // learn of it through a contact.
    rug->SetPosition({10, 0.01f, 0});
    rug->SetLocalScale({3, 0.02f, 3});
    cat = engine.CreateObject("Cat");
    body = cat->AddComponent<PhysicsBody>();
    body->isKinematic = true;
    controller = cat->AddComponent<AnimalController>();
    controller->SetEnabled(false);
    controller->rigidBody = body;
    controller->isGrounded = true;
    cat->AddComponent<AudioSource>();
    paws = cat->AddComponent<CatSounds>();
    engine.Frame(0.02f);
  }
  // Moves the cat at `v` for `seconds` (its kinematic body's velocity
  // follows the motion).
  void Move(Vec3 v, float seconds) {
    body->velocity = v;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
      // The shift uses the same 0.02 as the frame, so the distance covered agrees with the
      // velocity set above.
      cat->SetPosition(cat->Position() + v * 0.02f);
      engine.Frame(0.02f);
    }
  }
  void Run(float speed, float seconds) { Move({speed, 0, 0}, seconds); }
  SceneObject* cat = nullptr;
  PhysicsBody* body = nullptr;
  AnimalController* controller = nullptr;
  CatSounds* paws = nullptr;
};

TEST_F(CatSoundsTest, PawsFollowTheGaitAndTheSurface) {
  audio->ClearPlayed();
  Run(1, 2);  // a walk over the wooden floor
  const auto walk = Heard("step_wood");
  audio->ClearPlayed();
  // From x 2 the run covers 4.5 * 3 = 13.5 and ends at 15.5, over the rug and back on wood but
  // still within the floor, which reaches x 20.
  Run(4.5f, 3);  // a run, over the rug at x = 8.5 .. 11.5
  const auto run = Heard("step_");
  ASSERT_GT(walk.size(), 8u);
  // Faster legs: more footfalls a second, fewer a metre, each louder.
  EXPECT_GT(run.size() / 3.0f, walk.size() / 2.0f);
  // Here the divisors are metres, above they were seconds. The walk's is 2 both times because it
  // goes 1 metre a second for 2 seconds.
  EXPECT_LT(run.size() / 13.5f, walk.size() / 2.0f);
  EXPECT_GT(run[0].volume, walk[0].volume);
  EXPECT_FALSE(Heard("step_rug").empty());
  EXPECT_EQ(paws->Surface(), "wood");  // past the rug again
  controller->isGrounded = false;  // standing still in the air: no paws
  audio->ClearPlayed();
  // The cat still covers a metre, so it is the grounded flag that silences the paws.
  Run(1, 1);
  EXPECT_TRUE(Heard("step_").empty());
}

TEST_F(CatSoundsTest, ALandingThudsAsHardAsTheFall) {
  // Five frames in the air at the given speed, then two on the ground at rest. The velocity is
  // already zero when the cat is grounded, so the thud has to draw on the speed of the fall before
  // it. No thud counts as volume 0.
  auto fall = [&](float speed) {
    audio->ClearPlayed();
    controller->isGrounded = false;
    Move({0, -speed, 0}, 0.1f);
    controller->isGrounded = true;
    Move({0, 0, 0}, 0.04f);
    const auto thud = Heard("thud");
    return thud.empty() ? 0.0f : thud[0].volume;
  };
  EXPECT_EQ(fall(1.5f), 0);  // a hop down makes no thud
  const float medium = fall(5), hard = fall(12);
  EXPECT_GT(medium, 0);
  EXPECT_GT(hard, 1.5f * medium);
  // A fall at 12 reaches the ceiling, thudVolume; with the check above, one at 5 stays under two
  // thirds of it.
  EXPECT_NEAR(hard, paws->thudVolume, 1e-4f);  // full past the full fall
}

TEST_F(CatSoundsTest, APurrSwellsInAtRestAndFadesWhenTheCatMoves) {
  // Rest adds up over the calls: silent after 3.5 seconds, audible but still rising after 5, full
  // after 6.
  Move({0, 0, 0}, 3.5f);
  EXPECT_TRUE(Heard("purr").empty());
  Move({0, 0, 0}, 1.5f);
  EXPECT_FALSE(Heard("purr").empty());
  EXPECT_GT(paws->PurrLevel(), 0.2f);
  EXPECT_LT(paws->PurrLevel(), paws->purrVolume);  // still swelling
  Move({0, 0, 0}, 1);
  // An exact comparison, as the swell must end on purrVolume itself and not just come near it; the
  // fade must likewise end on 0.
  EXPECT_EQ(paws->PurrLevel(), paws->purrVolume);
  Run(1, 0.2f);
  EXPECT_LT(paws->PurrLevel(), paws->purrVolume);
  Run(1, 1);
  EXPECT_EQ(paws->PurrLevel(), 0);
}

// Needs no engine or fixture, since the surface is worked out from the path text alone. The whole
// path is given, parents included, as a last name such as "Top" names no material.
TEST(CatSurfaces, FloorsAndFurnitureAreToldByTheirNames) {
  struct Case {
    const char* path;
    const char* surface;
  } cases[] = {
      {"MainEnviornment/Floors/FloorLiving", "wood"},   {"MainEnviornment/Floors/FloorKitchen", "tile"},
      {"MainEnviornment/Floors/FloorBathroom", "tile"}, {"MainEnviornment/Floors/FloorGarden", "grass"},
      {"MainEnviornment/Floors/FloorBedroom", "rug"},   {"MainEnviornment/Bedroom/Bed/Mattress", "rug"},
      {"MainEnviornment/LivingRoom/CoffeeTable", "wood"}, {"MainEnviornment/Kitchen/Counter/Top", "tile"},
  };
  for (const Case& c : cases) EXPECT_EQ(CatSounds::SurfaceOfName(c.path), c.surface) << c.path;
}

}  // namespace
}  // namespace hc
