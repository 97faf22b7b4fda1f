/*
 * Runs the key-driven mover KittenJump and the animator feeder kittenMovement under scripted input
 * in a headless world. Each test builds its kitten bare, advances fixed physics steps, then reads
 * back the object's position, the body's velocity, the grounded flag or the animator's parameters.
 * Input is stateful: a key sent down stays down until its up line, so the sliding test releases
 * its keys before the next row.
 */
#include <cmath>

#include "CatWorld.h"
#include "cat/AnimatorStates.h"
#include "cat/KittenJump.h"
#include "cat/kittenMovement.h"
#include "platform/core/Math.h"
#include "platform/physics/SphereCollider.h"

namespace hc::test {
namespace {

class KittenMoversTest : public CatWorld {
 protected:
  KittenJump* Kitten(Vec3 at, float walkspeed, float jumpheight = 100) {
    SceneObject* o = engine.CreateObject("Kitten");
    o->SetPosition(at);
    auto* body = o->AddComponent<PhysicsBody>();
    // Without this the sphere could roll along the floor and turn the very axes the kitten slides
    // along.
    body->FreezeRotation(true);
    o->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* k = o->AddComponent<KittenJump>();
    k->walkspeed = walkspeed;
    k->jumpheight = jumpheight;
    return k;
  }
  Vec3 Flat(SceneObject& o) { return Vec3(o.Position().x, 0, o.Position().z); }
};

TEST_F(KittenMoversTest, KeysSlideAlongTheKittensOwnAxes) {
  // Turned 90 degrees about Y, forward +Z becomes +X and right +X becomes -Z, so D moves towards
  // -Z. Opposite keys cancel, and WD at walkspeed 1 covers 1 on both axes: the diagonal is not
  // scaled down.
  struct Case {
    const char* keys;
    float walkspeed;
    Vec3 after1s;  // kitten turned to face +X
  } cases[] = {
      {"W", 2, {2, 0, 0}},
      {"S", 2, {-2, 0, 0}},
      {"A", 2, {0, 0, 2}},
      {"D", 2, {0, 0, -2}},
      {"WS", 2, {0, 0, 0}},
      {"WD", 1, {1, 0, -1}},
      {"WASD", 3, {0, 0, 0}},
      {"W", 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SceneObject* floor = Floor();
    KittenJump* k = Kitten(Vec3(0, 0.25f, 0), c.walkspeed);
    k->Owner().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    Seconds(0.5f);
    // Taken after the settling time, so only the keyed second counts.
    Vec3 start = Flat(k->Owner());
    for (const char* key = c.keys; *key; ++key) Input(std::string("key ") + *key + " down");
    Seconds(1);
    for (const char* key = c.keys; *key; ++key) Input(std::string("key ") + *key + " up");
    Vec3 moved = Flat(k->Owner()) - start;
    EXPECT_NEAR(moved.x, c.after1s.x, 0.05f);
    EXPECT_NEAR(moved.z, c.after1s.z, 0.05f);
    engine.Remove(&k->Owner());
    engine.Remove(floor);
    Step();
  }
}

TEST_F(KittenMoversTest, HoldingJumpHopsOnceUntilTheNextContact) {
  Floor();
  KittenJump* k = Kitten(Vec3(0, 0.3f, 0), 0, 150);
  Seconds(1);
  ASSERT_TRUE(k->grounded);
  Input("button Jump down");
  Step();
  EXPECT_FALSE(k->grounded);
  float peak = 0;
  for (int i = 0; i < 40; ++i) {
    Step();
    peak = std::max(peak, k->Owner().Position().y);
  }
  EXPECT_GT(peak, 0.3f);  // walkspeed 0 moves nothing, but hops still work
  // Held on: it lands (a new contact) and hops again, but only once per contact.
  int takeOffs = 0;
  // A take-off is counted where the vertical speed crosses 1 upwards between two steps, so one
  // long rise counts once.
  float vy = k->rb->velocity.y;
  for (int i = 0; i < 150; ++i) {
    Step();
    if (vy < 1 && k->rb->velocity.y >= 1) ++takeOffs;
    vy = k->rb->velocity.y;
  }
  Input("button Jump up");
  // About 0.6 s per hop: a hop on every frame would be 150.
  EXPECT_GE(takeOffs, 3);
  EXPECT_LE(takeOffs, 6);
  EXPECT_NEAR(k->Owner().Position().x, 0, 0.05f);
}

TEST_F(KittenMoversTest, AnyContactLandsTheKittenWallsToo) {
  KittenJump* k = Kitten(Vec3(0, 5, 0), 0);
  Step();
  k->rb->useGravity = false;
  Step();
  EXPECT_FALSE(k->grounded);
  SceneObject* wall = engine.CreateObject("Wall");
  wall->AddComponent<BoxCollider>()->size = Vec3(0.2f, 4, 4);
  wall->SetPosition(Vec3(1, 5, 0));
  k->rb->velocity = Vec3(3, 0, 0);
  // The wall's near face is at x = 0.9 and the sphere's radius is 0.25, so they touch at x = 0.65,
  // about 0.22 s into the push.
  Seconds(0.5f);
  EXPECT_TRUE(k->grounded);
}

TEST_F(KittenMoversTest, KittenMovementFeedsTheStandardAxesToItsAnimation) {
  SceneObject* o = engine.CreateObject("Kitten");
  auto* animator = o->AddComponent<Animator>();
  animator->controller = Assets::Load<AnimatorController>("Animation/kitten");
  ASSERT_TRUE(animator->controller);
  auto* m = o->AddComponent<kittenMovement>();
  EXPECT_EQ(m->jumpHash, Animator::StringToHash(AnimatorStates::jump));
  // Different sizes and signs, so a swapped or flipped axis would show.
  Input("axis Vertical 0.75");
  Input("axis Horizontal -0.5");
  Step(2);
  EXPECT_FLOAT_EQ(m->vertical, 0.75f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.75f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Direction"), -0.5f);
  Input("key Space tap");
  Step(6);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  for (auto& e : Log::Entries()) EXPECT_EQ(e.line.find("parameter"), std::string::npos) << e.line;
}

}  // namespace
}  // namespace hc::test
