// The spline curve on its own, and the follower in a running frame loop.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/paths/CatmullRomCurve.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/WaypointPath.h"

namespace hc {
namespace {

// Corners of a flat square with sides of 4, in walking order: three sides make 12 when open, and
// the closing side brings it to 16.
const std::vector<Vec3> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};

TEST(CatmullRomCurve, PassesThroughEveryWaypointAndIsSmooth) {
  for (bool closed : {false, true}) {
    CatmullRomCurve c(kSquare, closed);
    int segments = closed ? 4 : 3;
    for (int s = 0; s < segments; ++s) {
      // Segment s runs from waypoint s at 0 to the next one at 1. The modulo matters only for the
      // closing segment, which leads from waypoint 3 back to 0.
      EXPECT_LT(glm::length(c.Evaluate(s, 0) - kSquare[s]), 1e-5f);
      EXPECT_LT(glm::length(c.Evaluate(s, 1) - kSquare[(s + 1) % 4]), 1e-5f);
    }
    // Rounding the corners makes it longer than the straight chords between them.
    float chords = closed ? 16.0f : 12.0f;
    EXPECT_GT(c.Length(), chords);
    // The upper bound catches a curve that swings too wide: 15.6 open, 20.8 closed.
    EXPECT_LT(c.Length(), chords * 1.3f);
    // Walking by distance: equal steps give (nearly) equal chords.
    float step = c.Length() / 40;
    for (int i = 1; i < 40; ++i)
      EXPECT_NEAR(glm::length(c.PointAt(step * (i + 1)) - c.PointAt(step * i)), step, step * 0.05f);
  }
  CatmullRomCurve open(kSquare, false);
  // Distances outside an open curve are held to its ends instead of being extrapolated.
  EXPECT_EQ(open.PointAt(-1), kSquare.front());
  EXPECT_LT(glm::length(open.PointAt(1e6f) - kSquare.back()), 1e-5f);
  // A single waypoint makes no segment, so whatever the distance, the answer is that point.
  EXPECT_EQ(CatmullRomCurve({{1, 2, 3}}, false).PointAt(5), Vec3(1, 2, 3));
}

class FollowerTest : public ::testing::Test {
 protected:
  FollowerTest() {
    auto* pathObject = engine.CreateObject("path");
    path = pathObject->AddComponent<WaypointPath>();
    // The waypoints are child objects of the path's object, and the order in which they are
    // created is the order of the route.
    for (Vec3 p : kSquare) engine.CreateObject("point", pathObject)->SetPosition(p);
    walker = engine.CreateObject("mouse");
    follower = walker->AddComponent<PathFollower>();
    follower->SetPath(WaypointPath::Current());
    follower->speed = 2;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.05f);
  }
  Engine engine;
  WaypointPath* path = nullptr;
  SceneObject* walker = nullptr;
  PathFollower* follower = nullptr;
};

TEST_F(FollowerTest, NewestPathIsTheCurrentOne) {
  EXPECT_EQ(WaypointPath::Current(), path);
  auto* second = engine.CreateObject("second")->AddComponent<WaypointPath>();
  EXPECT_EQ(WaypointPath::Current(), second);
  // Removing the newest path leaves no current one, even though the first path still exists; there
  // is no falling back to it.
  engine.Remove(&second->Owner());
  Frames(1);
  EXPECT_EQ(WaypointPath::Current(), nullptr);
}

TEST_F(FollowerTest, MovesOnlyWhileEnabled) {
  follower->SetEnabled(false);
  Frames(10);
  EXPECT_EQ(walker->Position(), Vec3(0));
  follower->SetEnabled(true);
  Frames(10);  // half a second at 2 m/s
  // 10 frames * 0.05 s * 2 m/s = 1 m along the curve. The curve bends, so the check on x below is
  // looser.
  EXPECT_NEAR(follower->distance, 1, 1e-4f);
  Vec3 held = walker->Position();
  EXPECT_GT(held.x, 0.5f);
  // Heading along the first leg, towards +x.
  EXPECT_GT(walker->Forward().x, 0.9f);
  follower->SetEnabled(false);
  Frames(10);
  // Exact equality: a disabled follower must not touch the position at all.
  EXPECT_EQ(walker->Position(), held);
}

TEST_F(FollowerTest, StopsAtTheEndOrLoops) {
  for (bool loop : {false, true}) {
    // Set again for each round, because the first one leaves the follower finished at the far end.
    follower->SetPath(path);
    follower->loop = loop;
    Frames(200);  // 20 m: more than once round
    if (loop) {
      EXPECT_FALSE(follower->Finished());
      // 200 frames of 0.1 m add up to 20 m, so a smaller distance shows that it wrapped round.
      EXPECT_LT(follower->distance, 20.0f);
    } else {
      EXPECT_TRUE(follower->Finished());
      // The open curve is shorter than 15.6 m, so 20 m of walking must end at rest on the last
      // waypoint.
      EXPECT_LT(glm::length(walker->Position() - kSquare.back()), 1e-4f);
    }
  }
}

}  // namespace
}  // namespace hc
