#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Math.h"

namespace hc {
namespace {

void ExpectNear(Vec3 got, Vec3 want, const char* what, const char* row) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << row << ": " << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << row << ": " << what;
  EXPECT_NEAR(got.z, want.z, 1e-4) << row << ": " << what;
}

// Where the turn sends +Z (the object's forward) and +Y (its up). A caller
// that had no direction keeps `otherwise`, here a quarter turn to +X.
TEST(Math, LookRotationPointsForwardAndKeepsItsUpRuleForEveryDirection) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Quat otherwise = EulerDegrees({0, 90, 0});
  const float h = std::sqrt(0.5f);
  struct Row {
    const char* name;
    Vec3 forward;
    Vec3 wantForward, wantUp;
  } rows[] = {
      {"ahead", {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
      {"behind, any length", {0, 0, -7}, {0, 0, -1}, {0, 1, 0}},
      {"sideways", {3, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"up a slope", {1, 1, 0}, {h, h, 0}, {-h, h, 0}},
      {"straight up", {0, 5, 0}, {0, 1, 0}, {0, 0, 1}},
      {"straight down", {0, -2, 0}, {0, -1, 0}, {0, 0, 1}},
      {"all but straight down", {1e-5f, -1, 0}, {0, -1, 0}, {0, 0, 1}},
      {"zero length", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"shorter than a micrometre", {0, 1e-7f, 1e-7f}, {1, 0, 0}, {0, 1, 0}},
      {"not a number", {nan, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"infinite", {inf, 0, 0}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Row& r : rows) {
    const Quat q = LookRotation(r.forward, otherwise);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << r.name;
    ExpectNear(q * Vec3(0, 0, 1), r.wantForward, "forward", r.name);
    ExpectNear(q * Vec3(0, 1, 0), r.wantUp, "up", r.name);
  }
  // Without a fallback, no direction is no turn at all.
  const Quat none = LookRotation({0, 0, 0});
  EXPECT_EQ(none, Quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace hc
