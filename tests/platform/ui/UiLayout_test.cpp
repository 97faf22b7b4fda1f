/*
 * Checks the layout arithmetic on plain rectangles, without an engine or widgets: placing a child
 * in its parent, scaling a canvas to the screen and scaling a rectangle about a point.
 */
#include "platform/ui/UiLayout.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

struct PlaceCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect2D expected;
};

// Size is added to the span between the anchors, so a negative size insets. In "stretch with
// inset" the width is 400 - 20 = 380, and the centred pivot puts x at 100 + 10 = 110. In
// "bottom-right pivot" the corner at 500 moves to 490, and less the width of 50 that gives 440.
TEST(PlaceRect, AnchorsPivotPositionAndSize) {
  const Rect2D parent{100, 50, 400, 200};
  const PlaceCase cases[] = {
      {"fixed size centered", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},
      {"stretch fills", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, parent},
      {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
      {"top-left corner offset", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 30}, {110, 55, 50, 30}},
      {"bottom-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {440, 210, 50, 30}},
      {"top strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40}, {100, 50, 400, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size), c.expected);
  }
}

TEST(CanvasScale, MatchesWidthHeightOrBlend) {
  const Vec2 ref(1920, 1080);
  EXPECT_FLOAT_EQ(CanvasScale({1920, 1080}, ref, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(CanvasScale({960, 540}, ref, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(CanvasScale({3840, 1080}, ref, 0.0f), 2.0f);
  EXPECT_FLOAT_EQ(CanvasScale({3840, 1080}, ref, 1.0f), 1.0f);
  // The blend is geometric: scales 2 and 1 give the square root of 2, not 1.5.
  EXPECT_NEAR(CanvasScale({3840, 1080}, ref, 0.5f), std::sqrt(2.0f), 1e-5);
  EXPECT_FLOAT_EQ(CanvasScale({0, 0}, ref, 0.5f), 1.0f);  // a minimised window keeps its layout
  // Fitting takes the tighter side, so the whole reference stays on screen.
  EXPECT_FLOAT_EQ(CanvasFitScale({800, 600}, ref), 800.0f / 1920);
  EXPECT_FLOAT_EQ(CanvasFitScale({2560, 1080}, ref), 1.0f);
  // Width is tighter: 720 / 1920 = 0.375.
  EXPECT_FLOAT_EQ(CanvasFitScale({720, 1280}, ref), 0.375f);
  EXPECT_FLOAT_EQ(CanvasFitScale({0, 0}, ref), 1.0f);
}

TEST(ScaleAbout, ShrinksTowardThePivot) {
  // The pivot is an absolute point: the left edge, 50 away, ends 25 away.
  EXPECT_EQ(ScaleAbout({0, 0, 100, 50}, {50, 25}, {0.5f, 0.5f}), (Rect2D{25, 12.5f, 50, 25}));
  EXPECT_EQ(ScaleAbout({0, 0, 100, 50}, {0, 0}, {2, 2}), (Rect2D{0, 0, 200, 100}));
}

}  // namespace
}  // namespace hc
