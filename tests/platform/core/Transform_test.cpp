/*
 * Checks how an object's place in the world is worked out from its own placement and its parent's,
 * and back again. The tests set one side and read the other, through turns, scale, changes of
 * parent and the separate pose used for drawing. Expected values are small enough to work out by
 * hand.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace hc {
namespace {

// The tolerance absorbs float rounding from the turns; the label tells which check failed.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(Transform, WorldAndLocalPlacementThroughAParent) {
  Engine engine;
  SceneObject* parent = engine.CreateObject("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  SceneObject* child = engine.CreateObject("child", parent);
  child->SetLocalPosition({0, 0, 1});
  // +Z of a parent turned 90 degrees about Y points along +X.
  ExpectNear(parent->Forward(), {1, 0, 0}, "forward");
  // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by the parent's 10.
  ExpectNear(child->Position(), {12, 0, 0}, "child world position");
  child->SetPosition({10, 4, 0});
  // The offset from the parent is (0, 4, 0); a turn about Y leaves it alone and the scale of 2
  // halves it.
  ExpectNear(child->LocalPosition(), {0, 2, 0}, "child local position");
  ExpectNear(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), {1, 2, 3}, "round trip");
}

TEST(Transform, ReparentingKeepsWorldPlacementOrLocalPlacementAsAsked) {
  Engine engine;
  SceneObject* a = engine.CreateObject("a");
  a->SetPosition({5, 0, 0});
  SceneObject* b = engine.CreateObject("b");
  b->SetPosition({1, 1, 1});
  b->SetParent(a, true);
  ExpectNear(b->Position(), {1, 1, 1}, "kept world");
  // World 1 less the parent's 5 gives -4 on X.
  ExpectNear(b->LocalPosition(), {-4, 1, 1}, "new local");
  // Keeps the local numbers, which now count as world ones, so the object jumps from (1, 1, 1) to
  // (-4, 1, 1).
  b->SetParent(nullptr, false);
  ExpectNear(b->Position(), {-4, 1, 1}, "kept local");
  EXPECT_EQ(engine.ActiveScene().Roots().back(), b);
  a->SetParent(a);  // refused: no cycles
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST(Transform, EulerAnglesRoundTripAndLookAt) {
  Engine engine;
  SceneObject* o = engine.CreateObject("o");
  // Angles come back between 0 and 360: 270 and 350 must not return as -90 and -10.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 45, 5)}) {
    o->SetEulerAngles(e);
    ExpectNear(o->EulerAngles(), e, "euler round trip");
  }
  o->SetPosition({0, 0, 0});
  o->LookAt({0, 0, -5});
  ExpectNear(o->Forward(), {0, 0, -1}, "look at behind");
  o->LookAt({3, 0, 0});
  ExpectNear(o->Forward(), {1, 0, 0}, "look at the side");
  ExpectNear(o->Up(), {0, 1, 0}, "stays upright");
}

// The drawn placement of a part follows its body's drawn pose as that pose
// comes, moves, is dropped by a teleport and goes, whatever was asked before.
TEST(Transform, DrawnPlacementFollowsTheBodysDrawnPoseAsItComesAndGoes) {
  Engine engine;
  SceneObject* body = engine.CreateObject("body");
  SceneObject* part = engine.CreateObject("part", body);
  part->SetLocalPosition({0, 1, 0});
  // Asked before there is a pose, so an answer wrongly remembered from here would fail the next
  // check.
  ExpectNear(part->DrawnPosition(), {0, 1, 0}, "no drawn pose");
  // The quaternion takes w first, so this is no rotation.
  body->SetDrawnPose({2, 0, 0}, Quat(1, 0, 0, 0));
  ExpectNear(part->DrawnPosition(), {2, 1, 0}, "pose set after the part was asked");
  body->SetDrawnPose({3, 0, 0}, Quat(1, 0, 0, 0));
  ExpectNear(part->DrawnPosition(), {3, 1, 0}, "pose moved");
  body->SetPosition({5, 0, 0});
  ExpectNear(part->DrawnPosition(), {5, 1, 0}, "teleport drops the pose");
  body->SetDrawnPose({4, 0, 0}, Quat(1, 0, 0, 0));
  ExpectNear(part->DrawnPosition(), {4, 1, 0}, "pose set again after the teleport");
  body->ClearDrawnPose();
  // Back to the real position of 5: the drawn pose at 4 never changed it.
  ExpectNear(part->DrawnPosition(), {5, 1, 0}, "pose cleared");
  SceneObject* other = engine.CreateObject("other");
  other->SetDrawnPose({0, 7, 0}, Quat(1, 0, 0, 0));
  // Keeps the local (0, 1, 0), which now adds to the new parent's drawn 7.
  part->SetParent(other, false);
  ExpectNear(part->DrawnPosition(), {0, 8, 0}, "moved under another drawn body");
}

}  // namespace
}  // namespace hc
