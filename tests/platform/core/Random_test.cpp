#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace hc {
namespace {

// The mappings from raw bits are the game's own, so a seed plays the same
// game on every compiler and standard library; these pins catch a change to
// them (which would move every pinned state hash and retune random play).
TEST(Random, BitsMapToTheSameNumbersEverywhere) {
  struct Row {
    uint64_t bits;
    float unitFloat;
    double unitDouble;
  } rows[] = {
      {0, 0, 0},
      {0x000000ffffffffffull, 0, 0x1.fffffffp-25},  // below the float's 24 bits
      {0x8000000000000000ull, 0.5f, 0.5},
      {0xffffffffffffffffull, 1 - 0x1p-24f, 1 - 0x1p-53},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Random::UnitFloat(r.bits), r.unitFloat) << std::hex << r.bits;
    EXPECT_EQ(Random::UnitDouble(r.bits), r.unitDouble) << std::hex << r.bits;
  }
  // What a seeded generator gives through them, the frame loop's included.
  std::mt19937_64 g(42);
  std::vector<uint32_t> dice;
  for (int i = 0; i < 6; ++i) dice.push_back(Random::Below(g, 6));
  EXPECT_EQ(dice, (std::vector<uint32_t>{4, 3, 4, 0, 5, 0}));
  std::vector<float> between;
  for (int i = 0; i < 3; ++i) between.push_back(Random::Between(g, -1, 1));
  EXPECT_EQ(between, (std::vector<float>{0x1.3170ap-3f, -0x1.045378p-2f, -0x1.cf1b2p-2f}));
  // Just over half of all words: about every other draw is drawn again.
  std::mt19937_64 again(42);
  std::vector<uint32_t> wide;
  for (int i = 0; i < 6; ++i) Random::Below(again, 6);
  for (int i = 0; i < 4; ++i) wide.push_back(Random::Below(again, 0x80000001u));
  EXPECT_EQ(wide, (std::vector<uint32_t>{26591798, 1368673239, 964039931, 100508714}));
  std::mt19937_64 after(42);
  after.discard(19);
  EXPECT_EQ(again(), after()) << "the six dice and the four wide numbers took 19 draws, rejections included";
  Engine engine;
  Random::Seed(7);
  std::vector<int> scores;
  for (int i = 0; i < 6; ++i) scores.push_back(Random::Range(5, 10));
  EXPECT_EQ(scores, (std::vector<int>{8, 9, 5, 9, 5, 5}));
  EXPECT_EQ(Random::Range(3.0f, -3.0f), 0x1.fec15cp+0f) << "ends either way round";
  EXPECT_EQ(Random::Value(), 0x1.cd29ecp-1f);
}

// A bounded draw never leaves its range, down to one value and up to the
// whole of an int, where a careless difference of the ends overflows.
TEST(Random, BoundedDrawsStayInsideTheirRange) {
  std::mt19937_64 g(1);
  for (uint32_t n : {1u, 2u, 3u, 7u, 0x80000001u, 0xffffffffu})
    for (int i = 0; i < 200; ++i) ASSERT_LT(Random::Below(g, n), n) << n;
  EXPECT_EQ(Random::Below(g, 0), 0u);
  Engine engine;
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(9, 5), 9) << "an empty range gives its start";
  bool low = false, high = false;
  for (int i = 0; i < 200; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    low = low || v < 0;
    high = high || v > 0;
  }
  EXPECT_TRUE(low && high) << "both halves of the range come up";
  for (int i = 0; i < 200; ++i) {
    const float f = Random::Range(-2.0f, 2.0f);
    ASSERT_TRUE(f >= -2 && f <= 2) << f;
  }
}

}  // namespace
}  // namespace hc
