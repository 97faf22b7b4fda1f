#include "autoplay/CoinTour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Stops on a line: the start at 0, the target at `end`, coins at `coins`;
// walking time is the distance, with `far` a coin nothing reaches.
std::vector<std::vector<float>> OnALine(const std::vector<float>& coins, float end, int far = -1) {
  std::vector<float> x{0};
  x.insert(x.end(), coins.begin(), coins.end());
  x.push_back(end);
  std::vector<std::vector<float>> t(x.size(), std::vector<float>(x.size()));
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = 0; j < x.size(); ++j)
      t[i][j] = (static_cast<int>(i) == far || static_cast<int>(j) == far) && i != j ? kInf : std::fabs(x[i] - x[j]);
  return t;
}

TEST(CoinTourTest, TakesTheCoinsThatPayInTheCheapestOrder) {
  struct Case {
    const char* what;
    std::vector<float> coins;
    float end;
    int far;
    float budget;
    std::vector<int> want;
  };
  const Case cases[] = {
      // Nearest-first would go 1, -2 (then back past the start): walking the
      // other side first is cheaper.
      {"behind first, then on the way", {1, -2, 3}, 4, -1, 1e9f, {2, 1, 3}},
      {"a detour dearer than the coin stays", {1, -4}, 2, -1, 1e9f, {1}},
      {"exactly worth it is taken", {-2.5f, 1}, 2, -1, 1e9f, {1, 2}},
      {"an unreachable coin", {1, 2}, 3, 1, 1e9f, {2}},
      {"the budget drops the dearest detour", {-2, 1}, 2, -1, 3, {2}},
      {"no coins", {}, 2, -1, 1e9f, {}},
  };
  for (const Case& c : cases) {
    const auto t = OnALine(c.coins, c.end, c.far);
    EXPECT_EQ(PlanCoinTour(t, 5, c.budget), c.want) << c.what;
  }
}

// Asymmetric times (a drop is quicker than the jump back up): the tour is
// priced the way it is walked.
TEST(CoinTourTest, PricesEachLegTheWayItIsWalked) {
  // Start 0, coins 1 and 2, target 3. Going 1 then 2 is cheap one way only.
  std::vector<std::vector<float>> t = {
      {0, 1, 1, 9},
      {1, 0, 1, 2},
      {1, 9, 0, 1},
      {9, 2, 1, 0},
  };
  EXPECT_EQ(PlanCoinTour(t, 5, 1e9f), (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(CoinTourSeconds(t, {1, 2}), 3);
  EXPECT_FLOAT_EQ(CoinTourSeconds(t, {2, 1}), 12);
}

}  // namespace
}  // namespace hc
