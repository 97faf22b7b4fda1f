// The rigid-body world on its own: what the component layer relies on.
#include "platform/core/Math.h"
#include "platform/physics/backend/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace hc {
namespace {

// Takes half sizes: Box(Vec3(0.5f)) is a cube of side 1, so its centre is at y = 0.5 when it rests
// on the floor.
ShapeDesc Box(Vec3 half) {
  ShapeDesc s;
  s.kind = ShapeDesc::Kind::Box;
  s.halfExtents = half;
  return s;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Init();
    // A 20 x 20 m floor whose top face is at y = 0.
    floor = world.AddStatic(Box({10, 0.5f, 10}), {{0, -0.5f, 0}}, false, kFloorUser);
  }
  PhysicsId DropBox(Vec3 at, uint64_t user) {
    return world.AddBody({{Box(Vec3(0.5f)), {}}}, BodyParams{}, {at}, user);
  }
  // Accepts the pair either way round, so a test need not know which of the two the world reports
  // as A.
  bool Touching(uint64_t a, uint64_t b) {
    bool found = false;
    world.ForEachContact(0.01f, [&](const WorldContact& c) {
      found |= (c.userA == a && c.userB == b) || (c.userA == b && c.userB == a);
    });
    return found;
  }
  static constexpr uint64_t kFloorUser = 1;
  PhysicsWorld world;
  PhysicsId floor = 0;
};

TEST_F(WorldTest, BoxFallsAndComesToRestOnTheFloor) {
  PhysicsId box = DropBox({0, 3, 0}, 2);
  // 150 steps of 0.02 s are 3 s of simulated time, for a drop of 2.5 m from centre height 3 to
  // 0.5.
  for (int i = 0; i < 150; ++i) world.Step(0.02f);
  EXPECT_NEAR(world.BodyPose(box).position.y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(world.BodyLinearVelocity(box)), 0, 0.05f);
  EXPECT_TRUE(Touching(kFloorUser, 2));
  // The normal on the floor's side points up, out of the floor towards the box.
  world.ForEachContact(0.01f, [&](const WorldContact& c) {
    // normalOnB belongs to B's side, so it is negated when the floor is A. The Touching check just
    // before proves that a contact exists; with none, this callback would not run and the test
    // would pass without checking anything.
    Vec3 n = c.points[0].normalOnB * (c.userB == kFloorUser ? 1.0f : -1.0f);
    EXPECT_GT(n.y, 0.99f);
  });
}

TEST_F(WorldTest, StaticsAndKinematicsDoNotMeetEachOther) {
  BodyParams kinematic;
  kinematic.kinematic = true;
  // Centred at 0.2 with half height 0.5, the box reaches down to y = -0.3. It really overlaps the
  // floor, so a missing contact means the pair was skipped, not that there was a gap.
  world.AddBody({{Box(Vec3(0.5f)), {}}}, kinematic, {{0, 0.2f, 0}}, 3);
  world.AddStatic(Box(Vec3(0.5f)), {{0, 0.2f, 0}}, true, 4);
  world.Step(0.02f);
  EXPECT_FALSE(Touching(kFloorUser, 3));  // kinematic in the floor
  EXPECT_TRUE(Touching(3, 4));            // but it does fill a trigger
  EXPECT_FALSE(Touching(kFloorUser, 4));  // static trigger in static floor
}

TEST_F(WorldTest, GroundRayFromAboveTheFloor) {
  // From y = 0.4 a ray of 0.3 ends 0.1 above the floor and must miss, while 0.41 gets just past
  // the surface and must hit.
  struct Case {
    float length;
    bool hits;
  } cases[] = {{0.6f, true}, {0.3f, false}, {0.41f, true}};
  for (auto c : cases) {
    WorldHit hit;
    bool got = world.Raycast({1, 0.4f, 1}, {0, -1, 0}, c.length, nullptr, hit);
    EXPECT_EQ(got, c.hits) << "length " << c.length;
    if (got) {
      EXPECT_EQ(hit.user, kFloorUser);
      EXPECT_NEAR(hit.distance, 0.4f, 1e-4f);
      EXPECT_NEAR(hit.point.y, 0, 1e-4f);
      EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    }
  }
}

TEST_F(WorldTest, RayStartingInsideABodyPassesThroughIt) {
  // The box fills y = 0 to 1, so a ray from 0.6 starts inside it. No Step runs before the casts,
  // so queries must see a new body at once.
  world.AddBody({{Box(Vec3(0.5f)), {}}}, BodyParams{}, {{0, 0.5f, 0}}, 7);
  WorldHit hit;
  ASSERT_TRUE(world.Raycast({0, 0.6f, 0}, {0, -1, 0}, 2, nullptr, hit));
  EXPECT_EQ(hit.user, kFloorUser);
  // From outside, the body is what the ray meets first.
  ASSERT_TRUE(world.Raycast({0, 3, 0}, {0, -1, 0}, 5, nullptr, hit));
  EXPECT_EQ(hit.user, 7u);
  // From y = 3 down to the box's top at 1.
  EXPECT_NEAR(hit.distance, 2, 1e-3f);
  // A filter can refuse it.
  ASSERT_TRUE(world.Raycast({0, 3, 0}, {0, -1, 0}, 5, [](uint64_t u, int) { return u != 7; }, hit));
  EXPECT_EQ(hit.user, kFloorUser);
}

TEST_F(WorldTest, SphereSweepStopsAtTheFloor) {
  ShapeDesc ball;
  ball.kind = ShapeDesc::Kind::Sphere;
  ball.radius = 0.25f;
  WorldHit hit;
  ASSERT_TRUE(world.Sweep(ball, {{0, 2, 0}}, {0, -1, 0}, 5, nullptr, hit));
  // The distance is the centre's travel: the ball touches when its centre is one radius up, 2 -
  // 0.25 = 1.75. With a length of 1 its lowest point only gets to 0.75.
  EXPECT_NEAR(hit.distance, 1.75f, 0.01f);
  EXPECT_FALSE(world.Sweep(ball, {{0, 2, 0}}, {0, -1, 0}, 1, nullptr, hit));
}

// A long, thin plank turned 30 degrees about y fills a small part of its
// world bounds: rays and balls dropped on it from above a grid of points
// over those bounds meet it exactly where its top lies under them, and
// nowhere else. Points within 1.5 cm of that edge are left out (the shapes'
// rounded margins).
TEST_F(WorldTest, RaysAndBallsDroppedOnATurnedPlankMeetItWhereItLiesBelowThem) {
  const Quat turn = EulerDegrees({0, 30, 0});
  const Vec3 half(1, 0.5f, 0.05f);
  world.AddStatic(Box(half), {{0, 2, 0}, turn}, false, 5);
  ShapeDesc ball;
  ball.kind = ShapeDesc::Kind::Sphere;
  ball.radius = 0.1f;
  int hits = 0, checked = 0;
  for (float x = -1.1f; x <= 1.1f; x += 0.05f)
    for (float z = -1.1f; z <= 1.1f; z += 0.05f) {
      // How far the point lies outside the plank's top, in the plank's frame.
      const Vec3 local = glm::inverse(turn) * Vec3(x, 0, z);
      const float outX = std::abs(local.x) - half.x, outZ = std::abs(local.z) - half.z;
      const float outside = std::hypot(std::max(outX, 0.0f), std::max(outZ, 0.0f));
      const float inside = std::max(outX, outZ);  // negative within the top
      const ShapeDesc* shapes[] = {nullptr, &ball};
      for (const ShapeDesc* shape : shapes) {
        const float reach = shape ? ball.radius : 0;
        const float edge = inside < 0 ? inside - reach : outside - reach;  // < 0: it meets the top
        if (std::abs(edge) < 0.015f) continue;
        WorldHit hit;
        const Vec3 from(x, 4, z);
        bool got = shape ? world.Sweep(*shape, {from}, {0, -1, 0}, 3, nullptr, hit)
                         : world.Raycast(from, {0, -1, 0}, 3, nullptr, hit);
        ++checked;
        ASSERT_EQ(got, edge < 0) << (shape ? "ball" : "ray") << " at " << x << ", " << z;
        if (!got) continue;
        ++hits;
        EXPECT_EQ(hit.user, 5u);
        if (inside < 0) {
          EXPECT_NEAR(hit.distance, 1.5f - reach, 0.01f);
        }
      }
    }
  EXPECT_GT(hits, 100);
  EXPECT_GT(checked - hits, 1000);
}

// The nearest of several in the way is the answer, whichever was added first.
TEST_F(WorldTest, RaysAndSweepsFindTheNearestOfSeveralInTheWay) {
  ShapeDesc ball;
  ball.kind = ShapeDesc::Kind::Sphere;
  ball.radius = 0.2f;
  for (float x : {4.0f, 1.0f, 2.5f, 3.0f}) world.AddStatic(Box(Vec3(0.3f)), {{x, 1, 0}}, false, 10 + int(x * 10));
  WorldHit hit;
  ASSERT_TRUE(world.Raycast({-1, 1, 0}, {1, 0, 0}, 10, nullptr, hit));
  EXPECT_EQ(hit.user, 20u);
  EXPECT_NEAR(hit.distance, 1.7f, 1e-3f);
  ASSERT_TRUE(world.Sweep(ball, {{-1, 1, 0}}, {1, 0, 0}, 10, nullptr, hit));
  EXPECT_EQ(hit.user, 20u);
  EXPECT_NEAR(hit.distance, 1.5f, 0.01f);
}

TEST_F(WorldTest, FrozenRotationHoldsUnderAnOffCenterForce) {
  BodyParams frozen;
  frozen.useGravity = false;
  frozen.angularFactor = Vec3(0);
  PhysicsId box = world.AddBody({{Box(Vec3(0.5f)), {}}}, frozen, {{0, 5, 0}}, 2);
  for (int i = 0; i < 50; ++i) {
    // A push at the top corner: torque about z and x.
    world.ApplyForce(box, {10, 0, 0}, glm::cross(Vec3(0.5f, 0.5f, 0.5f), Vec3(10, 0, 0)));
    world.Step(0.02f);
  }
  Quat q = world.BodyPose(box).rotation;
  // q and -q are the same rotation, so the sign of w is dropped; 1 means not turned at all.
  EXPECT_NEAR(std::abs(q.w), 1, 1e-6f);
  // Proves that the push reached the body, so the unchanged rotation is not just a force that did
  // nothing.
  EXPECT_GT(world.BodyPose(box).position.x, 1);
}

TEST(WorldShapes, BadShapesAreRefusedWithAReason) {
  PhysicsWorld world;
  world.Init();
  ShapeDesc flat = Box({1, 0, 1});
  ShapeDesc sphere;
  sphere.kind = ShapeDesc::Kind::Sphere;
  sphere.radius = -1;
  ShapeDesc mesh;
  mesh.kind = ShapeDesc::Kind::Mesh;
  // Two vertices, but the indices ask for a third, so index 2 is out of range.
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}};
  mesh.indices = {0, 1, 2};
  for (const ShapeDesc* s : {&flat, &sphere, &mesh}) {
    // An empty string from CheckShape means the shape is fine. Both Add calls must refuse the same
    // shapes with id 0, which is never a valid id here.
    EXPECT_FALSE(CheckShape(*s).empty());
    EXPECT_EQ(world.AddStatic(*s, {}, false, 1), 0u);
    EXPECT_EQ(world.AddBody({{*s, {}}}, BodyParams{}, {}, 1), 0u);
  }
  // A refused shape must leave nothing half added behind.
  EXPECT_EQ(world.ProxyCount() + world.BodyCount(), 0u);
}

TEST(WorldShapes, MeshFloorCarriesABody) {
  PhysicsWorld world;
  world.Init();
  ShapeDesc quad;
  quad.kind = ShapeDesc::Kind::Mesh;
  quad.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Both triangles are wound so that the cross product of their edges points to +Y, the side the
  // ball lands on.
  quad.indices = {0, 2, 1, 0, 3, 2};
  ASSERT_NE(world.AddStatic(quad, {}, false, 1), 0u);
  ShapeDesc ball;
  ball.kind = ShapeDesc::Kind::Sphere;
  ball.radius = 0.5f;
  PhysicsId b = world.AddBody({{ball, {}}}, BodyParams{}, {{0, 2, 0}}, 2);
  for (int i = 0; i < 100; ++i) world.Step(0.02f);
  EXPECT_NEAR(world.BodyPose(b).position.y, 0.5f, 0.03f);
}

// Mixes in the float's exact bits, so two runs must agree to the last bit, not just closely. The
// multiplier is odd, so a difference in one value cannot cancel out in that step.
uint64_t Hash(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

// A heap of boxes tumbling onto each other, hashed after a fixed number of steps.
uint64_t RunPile() {
  PhysicsWorld world;
  world.Init();
  world.AddStatic(Box({10, 0.5f, 10}), {{0, -0.5f, 0}}, false, 1);
  std::vector<PhysicsId> boxes;
  // Boxes 0.6 tall start 0.7 apart, which leaves gaps of 0.1 and no overlap at the start. The
  // modulo offsets keep them from lining up in one column.
  for (int i = 0; i < 20; ++i)
    boxes.push_back(world.AddBody({{Box(Vec3(0.3f)), {}}}, BodyParams{},
                                  {{0.1f * (i % 3), 1 + 0.7f * i, 0.05f * (i % 5)}, EulerDegrees({0, 17.0f * i, 0})},
                                  10 + i));
  for (int s = 0; s < 200; ++s) world.Step(0.02f);
  uint64_t h = 1469598103934665603ull;
  // The hash depends on order, so the boxes are read in the order they were added.
  for (PhysicsId b : boxes) {
    Pose p = world.BodyPose(b);
    for (int k = 0; k < 3; ++k) h = Hash(h, p.position[k]);
    for (int k = 0; k < 4; ++k) h = Hash(h, p.rotation[k]);
  }
  return h;
}

// Each call builds its own world, so state left over from the first run cannot help the second one
// match.
TEST(WorldDeterminism, SameStepsGiveTheSameState) { EXPECT_EQ(RunPile(), RunPile()); }

// What the queries meet changes only when the version moves on, and a world
// at rest holds it, so an answer asked again may be kept.
TEST_F(WorldTest, TheQueryVersionMovesOnWithEveryChangeAndStandsWhileAllSleeps) {
  PhysicsId box = DropBox({0, 0.6f, 0}, 2);
  uint64_t v = world.Version();
  world.Step(0.02f);
  EXPECT_NE(world.Version(), v) << "an awake body moved";
  for (int i = 0; i < 400 && !world.IsSleeping(box); ++i) world.Step(0.02f);
  ASSERT_TRUE(world.IsSleeping(box));
  v = world.Version();
  world.Step(0.02f);
  EXPECT_EQ(world.Version(), v) << "nothing awake, nothing moved";
  const std::function<void()> changes[] = {
      [&] { world.SetBodyPose(box, {{0, 2, 0}}); },
      [&] { world.SetProxyPose(floor, {{0, -0.6f, 0}}); },
      [&] { world.AddStatic(Box(Vec3(0.1f)), {{3, 0, 0}}, false, 9); },
      [&] { world.RemoveBody(box); },
  };
  for (const auto& change : changes) {
    v = world.Version();
    change();
    EXPECT_NE(world.Version(), v);
  }
}

}  // namespace
}  // namespace hc
