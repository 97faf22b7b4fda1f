#include "level/LevelRules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace hc {

std::string FormatTimer(float seconds, bool* valid) {
  // Far above any time limit, far below the range where milliseconds stop
  // fitting in 64 bits.
  constexpr double kLargest = 9.0e11;
  const double s = seconds;
  if (!std::isfinite(s) || std::fabs(s) > kLargest) {
    if (valid) *valid = false;
    return "00:00";
  }
  if (valid) *valid = true;
  // Halves of a millisecond go away from zero, as a time span is built.
  const double ms = s * 1000.0 + (s >= 0 ? 0.5 : -0.5);
  int64_t whole = static_cast<int64_t>(ms);
  if (whole < 0) whole = -whole;
  const int minutes = static_cast<int>((whole / 60000) % 60);
  const int secs = static_cast<int>((whole / 1000) % 60);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
  return buf;
}

int FinalScore(float remainingSeconds, int coinAwards) {
  const float sum = remainingSeconds + static_cast<float>(coinAwards);
  if (sum > static_cast<float>(kMaxScore)) return kMaxScore;
  if (!std::isfinite(sum)) return 0;  // NaN: nothing earned
  // The default rounding mode sends halves to the even neighbour.
  return static_cast<int>(std::nearbyint(sum));
}

float ScorePercentage(int score) {
  // One rounding only: score * 100 is exact in a float, so the quotient is the
  // float nearest the true percentage (56 gives 11.2, not 11.200001).
  volatile float percent = static_cast<float>(score) * 100.0f / static_cast<float>(kMaxScore);
  return percent;
}

int StarsForPercentage(float percentage) {
  if (percentage <= 35.0f) return 1;
  if (percentage <= 75.0f) return 2;
  return 3;
}

int LoadingBarValue(float progress) {
  const float raw = progress * 112.0f;
  if (!std::isfinite(raw)) return 0;
  return static_cast<int>(raw);  // whole part: toward zero
}

std::string ShortestDecimal(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace hc
