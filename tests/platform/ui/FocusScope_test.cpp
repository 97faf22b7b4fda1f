#include <gtest/gtest.h>

#include "platform/ui/FocusScope.h"

namespace hc {
namespace {

// A menu laid out like the main menu: a wide button in the middle, a row of
// three under it, one far down the right edge.
TEST(FocusScope, NextFocusPicksTheNearestControlThatWayWithSidewaysWeighingDouble) {
  const Rect2D play{800, 400, 320, 100};
  const std::vector<Rect2D> others = {
      {300, 700, 300, 100},   // 0: row left
      {810, 700, 300, 100},   // 1: row middle, straight under play
      {1320, 700, 300, 100},  // 2: row right
      {1700, 900, 120, 120},  // 3: corner button, further down but far to the side
  };
  struct Case {
    Vec2 dir;
    int want;
  };
  const Case cases[] = {
      {{0, 1}, 1},    // down: straight below wins over the nearer-sideways ones
      {{0, -1}, -1},  // up: nothing lies that way
      {{1, 0}, 2},    // right: the row's right end is nearer than the corner
      {{-1, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NextFocus(others, play, c.dir), c.want) << c.dir.x << "," << c.dir.y;
  // From the row's right end, right goes to the corner; left to the middle.
  std::vector<Rect2D> row = {others[0], others[1], others[3]};
  EXPECT_EQ(NextFocus(row, others[2], {1, 0}), 2);
  EXPECT_EQ(NextFocus(row, others[2], {-1, 0}), 1);
  EXPECT_EQ(NextFocus({}, play, {0, 1}), -1);
}

}  // namespace
}  // namespace hc
