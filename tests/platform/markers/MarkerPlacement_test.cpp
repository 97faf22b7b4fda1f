#include "platform/core/Math.h"
#include "platform/markers/MarkerPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace hc {
namespace {

const Vec2 kScreen(1920, 1080);
constexpr float kFov = 60;

TEST(MarkerPlacement, NoMarkerWhileTheObjectIsInViewUpToTheEdgeOfThePicture) {
  // At 60 degrees over 1080 rows, the right edge at 1 m in front is x = 1.0264 m.
  struct Case {
    Vec3 view;
    bool offScreen;
  } cases[] = {
      {{0, 0, 5}, false},        {{1.02f, 0, 1}, false},  {{1.03f, 0, 1}, true},
      {{0, 0.57f, 1}, false},    {{0, 0.58f, 1}, true},   {{-1.02f, -0.57f, 1}, false},
      {{0, 0, 0}, true},         {{0, 0, -0.01f}, true},  {{0.1f, 0, -5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view.x << " " << c.view.y << " " << c.view.z);
    MarkerPlacement m = PlaceOffscreenMarker(c.view, kFov, kScreen, 40);
    EXPECT_EQ(m.offScreen, c.offScreen);
    if (!c.offScreen) {
      EXPECT_EQ(m.edge, ScreenEdge::None);
    }
  }
}

TEST(MarkerPlacement, ArrowSitsOnTheEdgeTowardTheObjectAndPointsAtIt) {
  const float margin = 40;
  struct Case {
    const char* what;
    Vec3 view;
    ScreenEdge edge;
    float angle;  // degrees counter-clockwise from screen right
  } cases[] = {
      {"right, in front", {10, 0, 5}, ScreenEdge::Right, 0},
      {"left, in front", {-10, 0, 5}, ScreenEdge::Left, 180},
      {"above", {0, 10, 5}, ScreenEdge::Top, 90},
      {"below", {0, -10, 5}, ScreenEdge::Bottom, -90},
      // Behind the camera the projected point is mirrored; the arrow must not be.
      {"behind, to the right", {2, 0, -5}, ScreenEdge::Right, 0},
      {"behind, to the left and a bit up", {-2, 0.5f, -5}, ScreenEdge::Left, 180 - 14.036f},
      {"straight behind", {0, 0, -5}, ScreenEdge::Bottom, -90},
      {"level with the camera", {0, 3, 0}, ScreenEdge::Top, 90},
      // Up and right at 45 degrees: the short side of a wide picture is met first.
      {"up and right", {10, 10, 1}, ScreenEdge::Top, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerPlacement m = PlaceOffscreenMarker(c.view, kFov, kScreen, margin);
    ASSERT_TRUE(m.offScreen);
    EXPECT_EQ(m.edge, c.edge);
    EXPECT_NEAR(m.angle, c.angle, 0.01f);
    EXPECT_NEAR(glm::length(m.direction), 1, 1e-5f);
    EXPECT_NEAR(m.direction.x, std::cos(glm::radians(c.angle)), 1e-4f);
    EXPECT_NEAR(m.direction.y, std::sin(glm::radians(c.angle)), 1e-4f);
    // On the line from the center along the arrow, `margin` inside the edge it names.
    Vec2 fromCenter = m.position - kScreen * 0.5f;
    EXPECT_NEAR(fromCenter.x * m.direction.y - fromCenter.y * m.direction.x, 0, 1e-2f);
    EXPECT_GT(glm::dot(fromCenter, m.direction), 0);
    switch (c.edge) {
      case ScreenEdge::Right: EXPECT_NEAR(m.position.x, kScreen.x - margin, 1e-2f); break;
      case ScreenEdge::Left: EXPECT_NEAR(m.position.x, margin, 1e-2f); break;
      case ScreenEdge::Top: EXPECT_NEAR(m.position.y, kScreen.y - margin, 1e-2f); break;
      case ScreenEdge::Bottom: EXPECT_NEAR(m.position.y, margin, 1e-2f); break;
      case ScreenEdge::None: ADD_FAILURE(); break;
    }
    EXPECT_GE(m.position.x, margin - 1e-2f);
    EXPECT_LE(m.position.x, kScreen.x - margin + 1e-2f);
    EXPECT_GE(m.position.y, margin - 1e-2f);
    EXPECT_LE(m.position.y, kScreen.y - margin + 1e-2f);
  }
}

// The HUD as boxes in the placement's pixels (y up): a marker centre is
// blocked within `reach` of one.
struct Hud {
  std::vector<std::pair<Vec2, Vec2>> boxes;  // min, max
  float reach = 50;
  bool operator()(Vec2 p) const {
    for (auto& [lo, hi] : boxes)
      if (p.x + reach > lo.x && p.x - reach < hi.x && p.y + reach > lo.y && p.y - reach < hi.y) return true;
    return false;
  }
};

TEST(MarkerPlacement, SlidesAlongTheEdgeToTheNearestSpotClearOfTheHud) {
  const float margin = 64;
  // Up and to the left: its spot falls on the timer in the top-left corner.
  MarkerPlacement m = PlaceOffscreenMarker({-3, 2, 1}, kFov, kScreen, margin);
  ASSERT_TRUE(m.offScreen);
  const Vec2 ideal = m.position, direction = m.direction;
  const Hud corner{{{{0, 880}, {340, 1080}}}};
  ASSERT_TRUE(corner(ideal));
  ASSERT_TRUE(SlideAlongEdge(m, kScreen, margin, 8, corner));
  EXPECT_FALSE(corner(m.position));
  EXPECT_EQ(m.direction, direction) << "the arrow still points at the object";
  // Still on the edge, and only as far round it as the box makes it go.
  const bool onSide = std::abs(m.position.x - margin) < 1e-3f, onTop = std::abs(m.position.y - (1080 - margin)) < 1e-3f;
  EXPECT_TRUE(onSide || onTop) << m.position.x << ", " << m.position.y;
  EXPECT_LT(glm::distance(m.position, ideal), 400.0f);
  EXPECT_EQ(m.edge, onTop ? ScreenEdge::Top : ScreenEdge::Left);

  // A clear spot stays; the HUD everywhere (a panel over the picture) leaves none.
  MarkerPlacement clear = PlaceOffscreenMarker({-3, 2, 1}, kFov, kScreen, margin);
  EXPECT_TRUE(SlideAlongEdge(clear, kScreen, margin, 8, Hud{}));
  EXPECT_EQ(clear.position, ideal);
  MarkerPlacement covered = clear;
  EXPECT_FALSE(SlideAlongEdge(covered, kScreen, margin, 8, Hud{{{{0, 0}, {1920, 1080}}}}));
  EXPECT_EQ(covered.position, ideal);

  // A line across the foot of the screen: a target behind and a little to
  // the right goes the shorter way round, to the right of it.
  const Hud footLine{{{{400, 0}, {1520, 60}}}};
  MarkerPlacement right = PlaceOffscreenMarker({0.3f, -1, -5}, kFov, kScreen, margin);
  ASSERT_TRUE(SlideAlongEdge(right, kScreen, margin, 8, footLine));
  EXPECT_GT(right.position.x, 1520.0f);
  EXPECT_EQ(right.edge, ScreenEdge::Bottom);
}

TEST(MarkerPlacement, UnusableInputGivesNoMarker) {
  const float nan = std::nanf("");
  EXPECT_FALSE(PlaceOffscreenMarker({nan, 0, 1}, kFov, kScreen, 0).offScreen);
  EXPECT_FALSE(PlaceOffscreenMarker({5, 0, 1}, kFov, {0, 0}, 0).offScreen);
  EXPECT_FALSE(PlaceOffscreenMarker({5, 0, 1}, 0, kScreen, 0).offScreen);
  // A margin larger than the picture pins the marker to the center rather than past the far edge.
  MarkerPlacement m = PlaceOffscreenMarker({5, 0, 1}, kFov, kScreen, 5000);
  ASSERT_TRUE(m.offScreen);
  EXPECT_NEAR(m.position.x, kScreen.x * 0.5f, 1e-3f);
}

}  // namespace
}  // namespace hc
