#include "autoplay/NavGrid.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

// A small room, 4 m by 3 m, as boxes: the floor's top at 0.
NavBox Box(Vec3 center, Vec3 half) { return NavBox{center, half, Quat(1, 0, 0, 0)}; }

NavParams Room() {
  NavParams p;
  p.min = {0, 0};
  p.max = {4, 3};
  return p;
}

std::vector<NavBox> Floor() { return {Box({2, -0.05f, 1.5f}, {2, 0.05f, 1.5f})}; }

bool Reaches(const NavGrid& g, Vec3 from, Vec3 to, std::vector<NavWaypoint>* path = nullptr) {
  std::vector<NavWaypoint> out;
  const bool ok = g.FindPath(from, NavGoal{to, 0.15f, to.y - 0.05f, to.y + 0.05f}, out);
  if (path) *path = out;
  return ok;
}

// A wall across the room at x = 2 with a gap: the cat goes through it when
// the gap is wider than its body and not at all when narrower.
TEST(NavGridTest, AWallBlocksAndAGapLetsThroughOnlyWhenWideEnough) {
  struct Case {
    float gap;
    bool through;
  } cases[] = {{0.6f, true}, {0.2f, false}};
  for (const Case& c : cases) {
    auto solids = Floor();
    const float lo = 1.5f - c.gap / 2, hi = 1.5f + c.gap / 2;
    solids.push_back(Box({2, 1.3f, lo / 2}, {0.05f, 1.3f, lo / 2}));
    solids.push_back(Box({2, 1.3f, (3 + hi) / 2}, {0.05f, 1.3f, (3 - hi) / 2}));
    NavGrid g;
    g.Bake(solids, Room());
    std::vector<NavWaypoint> path;
    EXPECT_EQ(Reaches(g, {0.5f, 0, 1.5f}, {3.5f, 0, 1.5f}, &path), c.through) << "gap " << c.gap;
    // No node in the wall or against it.
    EXPECT_LT(g.NodeAt({2, 0, 0.5f}, 0.05f), 0);
    EXPECT_LT(g.NodeAt({1.9f, 0, 0.5f}, 0.05f), 0);
    if (c.through) {
      for (const NavWaypoint& w : path) EXPECT_EQ(w.link, NavLink::Walk);
      // Straight stretches merged: a handful of points, not a cell each.
      EXPECT_LE(path.size(), 6u);
    }
  }
}

// A wall rising from the floor and a bench seat hanging 0.37 m up both stand
// in a pushed piece's way, but only the seat is a roof the cat cannot reach
// under: a piece may go along the wall.
TEST(NavGridTest, ASeatIsARoofAndAWallIsNot) {
  auto solids = Floor();
  solids.push_back(Box({1, 1.3f, 1.5f}, {0.1f, 1.3f, 1.5f}));   // wall at x = 1
  solids.push_back(Box({3, 0.4f, 1.5f}, {0.5f, 0.03f, 0.2f}));  // seat round x = 3
  NavGrid g;
  g.Bake(solids, Room());
  struct Case {
    Vec3 a, b;
    bool clear, under;
  } cases[] = {{{0.7f, 0, 1.5f}, {1.3f, 0, 1.5f}, false, false},   // across the wall
               {{2.7f, 0, 1.5f}, {3.3f, 0, 1.5f}, false, true},    // under the seat
               {{2.0f, 0, 0.5f}, {2.0f, 0, 2.5f}, true, false}};   // open floor
  for (const Case& c : cases) {
    EXPECT_EQ(g.SegmentClear(c.a, c.b, 0.06f, 0.45f), c.clear) << c.a.x;
    EXPECT_EQ(g.SegmentUnder(c.a, c.b, 0.06f, 0.45f), c.under) << c.a.x;
  }
}

// A table top 0.42 m up on legs: the floor runs on under it, the top is a
// surface of its own reached by a jump link and left by a drop; a top too
// high for a jump has no way up.
TEST(NavGridTest, ATableTopIsReachedByAJumpAndLeftByADrop) {
  for (float height : {0.42f, 0.9f}) {
    auto solids = Floor();
    solids.push_back(Box({2, height - 0.02f, 1.5f}, {0.4f, 0.02f, 0.6f}));
    for (float x : {1.65f, 2.35f})
      for (float z : {0.95f, 2.05f}) solids.push_back(Box({x, (height - 0.04f) / 2, z}, {0.03f, (height - 0.04f) / 2, 0.03f}));
    NavGrid g;
    g.Bake(solids, Room());
    const Vec3 top{2, height, 1.5f};
    ASSERT_GE(g.NodeAt(top, 0.01f), 0) << "height " << height;
    EXPECT_GE(g.NodeAt({2, 0, 1.5f}, 0.01f), 0) << "under the table";
    std::vector<NavWaypoint> up;
    const bool reached = Reaches(g, {0.5f, 0, 1.5f}, top, &up);
    EXPECT_EQ(reached, height < 0.5f) << "height " << height;
    if (reached) {
      int jumps = 0;
      for (const NavWaypoint& w : up) jumps += w.link == NavLink::Jump;
      EXPECT_EQ(jumps, 1);
      EXPECT_NEAR(up.back().point.y, height, 0.01f);
    }
    std::vector<NavWaypoint> down;
    ASSERT_TRUE(Reaches(g, top, {0.5f, 0, 1.5f}, &down));
    int drops = 0;
    for (const NavWaypoint& w : down) drops += w.link == NavLink::Drop;
    EXPECT_EQ(drops, 1);
  }
}

// A low rim (a bath's side): too high to walk over, jumped over into the
// tub, whose floor is lower than the rim.
TEST(NavGridTest, ARimIsJumpedOver) {
  auto solids = Floor();
  solids.push_back(Box({3, 0.06f, 1.5f}, {0.4f, 0.06f, 0.8f}));     // the tub's floor, top 0.12
  solids.push_back(Box({2.64f, 0.275f, 1.5f}, {0.04f, 0.275f, 0.8f}));  // its west side, 0.55 high
  NavGrid g;
  g.Bake(solids, Room());
  std::vector<NavWaypoint> path;
  ASSERT_TRUE(Reaches(g, {1, 0, 1.5f}, {3.05f, 0.12f, 1.5f}, &path));
  bool jumped = false;
  for (const NavWaypoint& w : path) jumped |= w.link == NavLink::Jump;
  EXPECT_TRUE(jumped);
  EXPECT_FALSE(g.LineWalkable({1, 0, 1.5f}, {3.05f, 0.12f, 1.5f}));
}

// The costs towards a place (`reverse`) are the costs from each node to it
// (within the tie-breaks' 5 %, drawn by the node a link leaves), though the way up onto a table (a jump) and down (a drop) cost differently,
// and a wall with a gap makes the floor's walks go round.
TEST(NavGridTest, CostsToAPlaceAreTheCostsFromEachNodeToIt) {
  auto solids = Floor();
  solids.push_back(Box({3, 0.4f, 1.5f}, {0.4f, 0.02f, 0.4f}));   // a table top 0.42 up, no legs
  solids.push_back(Box({1.5f, 1.3f, 1.0f}, {0.05f, 1.3f, 1.0f}));  // a wall with a gap north of z = 2
  NavGrid g;
  g.Bake(solids, Room());
  const Vec3 place{3, 0.42f, 1.5f};
  const std::vector<float> to = g.CostsFrom(place, true);
  for (const Vec3 from : {Vec3(0.5f, 0, 0.5f), Vec3(2, 0, 2.8f), Vec3(3.8f, 0, 0.2f), Vec3(3.2f, 0.42f, 1.6f)}) {
    const int n = g.NodeNear(from);
    ASSERT_GE(n, 0);
    const std::vector<float> fromHere = g.CostsFrom(g.NodePosition(n));
    const float forward = fromHere[static_cast<size_t>(g.NodeNear(place))];
    ASSERT_LT(forward, 100.0f);
    EXPECT_NEAR(to[static_cast<size_t>(n)], forward, 0.06f * forward) << from.x;
  }
  EXPECT_GT(g.LinkCount(), g.NodeCount());
}

}  // namespace
}  // namespace hc
