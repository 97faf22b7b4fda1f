/*
 * Pins down the pure level arithmetic: timer text, final score, star rating and loading bar value.
 * Most tests walk a table of inputs and expected results chosen on either side of a rounding step
 * or threshold, and no engine is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/LevelRules.h"

namespace hc {
namespace {

TEST(LevelRules, TimerShowsMinutesAndSecondsWithinTheHour) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Whole hours are dropped: 5400 s is 90 minutes and shows 30:00. Rounding to milliseconds comes
  // before the cut to seconds, so 59.9996 becomes 60.000 and shows 01:00, while 59.9994 stays at
  // 59.999.
  const Case cases[] = {
      {75.5f, "01:15"},  {9.4f, "00:09"},   {5400.0f, "30:00"}, {-0.0001f, "00:00"}, {-0.016f, "00:00"},
      {0.0f, "00:00"},   {59.9996f, "01:00"},  // to the nearest millisecond first
      {59.9994f, "00:59"}, {3599.0f, "59:59"}, {3600.0f, "00:00"}, {600.0f, "10:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTimer(c.seconds), c.shown) << c.seconds;
}

TEST(LevelRules, TimerRefusesWhatIsNoTime) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e38f}) {
    bool valid = true;
    EXPECT_EQ(FormatTimer(bad, &valid), "00:00");
    EXPECT_FALSE(valid) << bad;
  }
  // Starts out false, the reverse of the loop above, to prove the flag is written on success too.
  bool valid = false;
  FormatTimer(12, &valid);
  EXPECT_TRUE(valid);
}

TEST(LevelRules, ScoreIsCappedAndRoundsHalvesToEven) {
  struct Case {
    float remaining;
    int coins;
    int score;
  };
  // The sum is rounded, not the time alone: 0.5 + 5 = 5.5 gives 6, where rounding 0.5 first would
  // give 5. The cap then turns 510 into 500.
  const Case cases[] = {
      {40.6f, 15, 56}, {480.0f, 30, 500}, {60.5f, 0, 60}, {61.5f, 0, 62}, {500.0f, 0, 500},
      {499.6f, 0, 500}, {0.4f, 0, 0},     {470.0f, 30, 500}, {0.5f, 5, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(FinalScore(c.remaining, c.coins), c.score) << c.remaining << "+" << c.coins;
}

TEST(LevelRules, StarsAtThirtyFiveAndSeventyFivePercent) {
  struct Case {
    int score;
    int stars;
  };
  // Both thresholds are exclusive: 175 is exactly 35% and keeps one star, 176 is 35.2% and earns
  // two.
  for (const Case& c : {Case{0, 1}, Case{56, 1}, Case{175, 1}, Case{176, 2}, Case{375, 2}, Case{376, 3}, Case{500, 3}})
    EXPECT_EQ(StarsForPercentage(ScorePercentage(c.score)), c.stars) << c.score;
  // Every score's percentage is the float nearest score / 5, so its log line is
  // the short form ("11.2" for 56, never "11.200001").
  for (int score = 0; score <= 500; ++score)
    ASSERT_EQ(ScorePercentage(score), static_cast<float>(score / 5.0)) << score;
  EXPECT_EQ(ShortestDecimal(ScorePercentage(56)), "11.2");
}

TEST(LevelRules, LoadingBarRunsAheadByTheFactor112) {
  struct Case {
    float progress;
    int value;
  };
  // The product is cut, not rounded: 0.9 * 112 = 100.8 gives 100. Full progress gives 112, so the
  // value is not capped at 100.
  for (const Case& c : {Case{0, 0}, Case{0.5f, 56}, Case{0.25f, 28}, Case{0.9f, 100}, Case{1, 112}, Case{0.001f, 0}})
    EXPECT_EQ(LoadingBarValue(c.progress), c.value) << c.progress;
  EXPECT_EQ(LoadingBarValue(std::nanf("")), 0);
  EXPECT_EQ(ShortestDecimal(56), "56");
  EXPECT_EQ(ShortestDecimal(12.5f), "12.5");
  EXPECT_EQ(ShortestDecimal(11.2f), "11.2");
}

}  // namespace
}  // namespace hc
