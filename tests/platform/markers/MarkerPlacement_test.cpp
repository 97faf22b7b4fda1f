#include "platform/markers/MarkerPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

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
