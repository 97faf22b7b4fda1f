/*
 * Evaluates easing curves at their ends, outside the range and at hand-computed points, and
 * converts between curves and their names.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

namespace hc {
namespace {

// Written out by hand: a curve that is not added here misses the checks in the loop below.
constexpr Ease kAll[] = {Ease::Linear,     Ease::InQuad,      Ease::OutQuad,      Ease::InOutQuad, Ease::InCubic,
                         Ease::OutCubic,   Ease::InOutCubic,  Ease::InSine,       Ease::OutSine,   Ease::InOutSine,
                         Ease::InBack,     Ease::OutBack,     Ease::InOutBack,    Ease::InElastic, Ease::OutElastic,
                         Ease::InOutElastic, Ease::InBounce, Ease::OutBounce, Ease::InOutBounce};

TEST(Easing, EveryCurveStartsAtZeroEndsExactlyAtOneAndRoundTripsItsName) {
  for (Ease e : kAll) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    EXPECT_EQ(Evaluate(e, -3), 0.0f) << "progress is clamped";
    EXPECT_EQ(Evaluate(e, 7), 1.0f);
    EXPECT_EQ(ParseEase(EaseName(e)), e);
  }
  // Parsing ignores case, and an unknown name gives an empty optional rather than a default.
  EXPECT_EQ(ParseEase("inoutsine"), Ease::InOutSine);
  EXPECT_FALSE(ParseEase("OutWobble").has_value());
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

// Expected values follow from the formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and
// OutCubic at 0.5 is 1 - 0.5^3 = 0.875. InBounce mirrors OutBounce, so at 0.5 it is 1 - 0.765625 =
// 0.234375.
TEST(Easing, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t, want;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-5f) << EaseName(c.ease);
  // Back overshoots below the start, elastic beyond the end.
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
  // The end checks cannot catch a clamped result, so these points sit where the curve must leave
  // the 0 to 1 range.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
}  // namespace hc
