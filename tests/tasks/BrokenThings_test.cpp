#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "level/LevelTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "tasks/BrokenThings.h"
#include "tasks/CharacterAnimation.h"
#include "tasks/TasksTypes.h"

namespace hc {
namespace {

// A floor, a running level in play whose task keyword is `keyword` (no broken
// template), and loose boxes that fall onto the floor or slide into a
// garbage area.
class Breakables : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    auto& r = TypeRegistry::Global();
    RegisterPhysicsTypes(r);
    RegisterLevelTypes(r);
    RegisterTasksTypes(r);
    engine->AddSystem(std::make_unique<PhysicsSystem>());
    SceneObject* floor = engine->CreateObject("Floor");
    floor->tag = "Ground";
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    NewLevelRun();
  }

  // A fresh level manager, as each load of the gameplay scene brings one.
  void NewLevelRun() {
    SceneObject* levelObject = engine->CreateObject("Level");
    level = levelObject->AddComponent<LevelInfo>();
    level->taskKeyword = "vase";
    auto* manager = engine->CreateObject("LevelManager")->AddComponent<LevelManager>();
    manager->SetEnabled(false);  // the level is set by hand; nothing to build
    manager->Levels = {level};
    manager->timmerStart = true;  // play has begun
    this->manager = manager;
  }

  SceneObject* Loose(const char* tag, Vec3 at) {
    SceneObject* o = engine->CreateObject(tag);
    o->tag = tag;
    o->SetPosition(at);
    o->AddComponent<PhysicsBody>()->mass = 0.5f;
    o->AddComponent<BoxCollider>()->size = Vec3(0.2f);
    o->AddComponent<BrokenThings>();
    return o;
  }

  // The mat by the front door: a trigger box at x 5 that counts what lands in it.
  void GarbageArea() {
    SceneObject* area = engine->CreateObject("Area");
    area->tag = "garbgeArea";
    area->SetPosition({5, 0.3f, 0});
    auto* box = area->AddComponent<BoxCollider>();
    box->size = Vec3(1, 0.6f, 1);
    box->isTrigger = true;
    area->AddComponent<BrokenThings>();
  }

  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) engine->Frame(0.02f);
  }

  std::optional<Engine> engine{std::in_place};
  LevelInfo* level = nullptr;
  LevelManager* manager = nullptr;
};

TEST_F(Breakables, ATaskObjectBreaksOnceAndStaysUntaggedWithoutABrokenTemplate) {
  SceneObject* vase = Loose("vase", {0, 0.6f, 0});
  SceneObject* other = Loose("cup", {2, 0.6f, 0});
  Seconds(1);
  EXPECT_EQ(BrokenThings::collectedItem, 1);
  EXPECT_EQ(vase->tag, "Untagged");
  EXPECT_FALSE(vase->GetComponent<BrokenThings>()->IsEnabled());
  // The other object is pushed on with a score text and the noise.
  EXPECT_EQ(Log::Count("cup"), 1);
  EXPECT_EQ(Log::Count("broken"), 1);
  const int score = other->GetComponent<BrokenThings>()->score;
  EXPECT_GE(score, 5);
  EXPECT_LE(score, 9);
  // Dropped again, the broken one counts no more.
  vase->SetPosition({0, 0.6f, 0});
  Seconds(1);
  EXPECT_EQ(BrokenThings::collectedItem, 1);
}

TEST_F(Breakables, TheSharedCountSurvivesABreakableStartingMidLevelAndResetsWithTheNextRun) {
  Loose("vase", {0, 0.6f, 0});
  Seconds(1);
  ASSERT_EQ(BrokenThings::collectedItem, 1);
  // A breakable that starts later in the same run (a spawned piece that
  // itself carries BrokenThings) keeps the count.
  Loose("plate", {3, 2, 0});
  Seconds(0.1f);
  EXPECT_EQ(BrokenThings::collectedItem, 1);
  NewLevelRun();
  Loose("plate", {3, 2, 3});
  Seconds(0.1f);
  EXPECT_EQ(BrokenThings::collectedItem, 0);
}

// Before play and after the outcome the clock stands and the level holds:
// a target that lands on the floor stays whole and a piece of trash on the
// mat does not count, in or out.
TEST_F(Breakables, NothingBreaksOrCountsWhileTheLevelIsNotInPlay) {
  manager->timmerStart = false;
  SceneObject* vase = Loose("vase", {0, 0.6f, 0});
  Seconds(1);
  EXPECT_EQ(BrokenThings::collectedItem, 0);
  EXPECT_EQ(vase->tag, "vase");
  EXPECT_TRUE(vase->GetComponent<BrokenThings>()->IsEnabled());

  level->taskKeyword = "trash";
  GarbageArea();
  SceneObject* trash = Loose("trash", {5, 0.1f, 0});
  trash->GetComponent<PhysicsBody>()->isKinematic = true;
  Seconds(0.1f);
  EXPECT_EQ(BrokenThings::collectedItem, 0);
  // Counted in play, taken out after the outcome: the count stands.
  trash->SetPosition({0, 0.1f, 0});
  Seconds(0.1f);
  manager->timmerStart = true;
  trash->SetPosition({5, 0.1f, 0});
  Seconds(0.1f);
  EXPECT_EQ(BrokenThings::collectedItem, 1);
  manager->timmerStart = false;
  trash->SetPosition({0, 0.1f, 0});
  Seconds(0.1f);
  EXPECT_EQ(BrokenThings::collectedItem, 1);
}

TEST_F(Breakables, TheTvWakesTheResidentAndNeverCountsEvenAsTheKeyword) {
  level->taskKeyword = "TV";
  auto* resident = engine->CreateObject("Resident")->AddComponent<CharacterAnimation>();
  resident->canWalk = true;
  SceneObject* tv = Loose("TV", {0, 0.6f, 0});
  tv->GetComponent<BrokenThings>()->character = resident;
  Seconds(0.6f);
  EXPECT_EQ(BrokenThings::collectedItem, 0);
  EXPECT_TRUE(resident->IsInvoking("splineStart"));
  EXPECT_EQ(tv->tag, "TV");
}

TEST_F(Breakables, TheGarbageAreaCountsTaskObjectsInsideItInOutAndInAgainButNeverTheKey) {
  level->taskKeyword = "trash";
  GarbageArea();
  SceneObject* trash = engine->CreateObject("Trash");
  trash->tag = "trash";
  trash->SetPosition({0, 0.1f, 0});
  auto* body = trash->AddComponent<PhysicsBody>();
  body->isKinematic = true;
  body->useGravity = false;
  trash->AddComponent<BoxCollider>()->size = Vec3(0.2f);
  SceneObject* cat = engine->CreateObject("Cat");  // not the task: never counts
  cat->SetPosition({5, 0.1f, 3});
  auto* catBody = cat->AddComponent<PhysicsBody>();
  catBody->isKinematic = true;
  cat->AddComponent<BoxCollider>()->size = Vec3(0.2f);
  Seconds(0.1f);
  struct Step {
    SceneObject* who;
    Vec3 to;
    int count;
  };
  for (const Step& s : {Step{trash, {5, 0.1f, 0}, 1}, Step{cat, {5, 0.1f, 0.2f}, 1}, Step{trash, {0, 0.1f, 0}, 0},
                        Step{trash, {5, 0.1f, -0.2f}, 1}}) {
    s.who->SetPosition(s.to);
    Seconds(0.1f);
    EXPECT_EQ(BrokenThings::collectedItem, s.count) << s.who->name << " at " << s.to.x << ", " << s.to.z;
  }
  // A key belongs at the gate: carried across the mat in a key level, it
  // neither counts nor, taken out again, takes a count away.
  trash->SetPosition({0, 0.1f, 0});
  Seconds(0.1f);
  level->taskKeyword = "key";
  trash->tag = "key";
  for (float z : {0.0f, 3.0f}) {
    trash->SetPosition({z == 0 ? 5.0f : 0.0f, 0.1f, z});
    Seconds(0.1f);
    EXPECT_EQ(BrokenThings::collectedItem, 0) << "the key at z " << z;
  }
}

}  // namespace
}  // namespace hc
