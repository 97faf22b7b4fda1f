#pragma once
// Seeded random numbers from the frame loop's generator, so a run with the
// same seed replays exactly.
//
// Every random number in the game is made from a generator's raw bits by the
// mappings below, never by the standard library's distributions: each
// library chooses its own algorithm for those, so one seed would play a
// different game built with another. The generator itself (mt19937_64) is
// fixed bit for bit by the language; these mappings are ours, and a test
// pins what they give.
#include <cstdint>
#include <random>

namespace hc {

class Random {
 public:
  // A float in [min, max].
  static float Range(float min, float max);
  // An int in [min, max) (max exclusive), as level and shop code expect.
  static int Range(int min, int max);
  // A float in [0, 1].
  static float Value();
  static void Seed(uint64_t seed);

  // --- the mappings, for the frame loop's generator and any other ---------
  // [0, 1) from the top 24 bits of a word: each multiple of 2^-24 equally likely.
  static constexpr float UnitFloat(uint64_t bits) { return static_cast<float>(bits >> 40) * 0x1p-24f; }
  // [0, 1) from the top 53 bits of a word: each multiple of 2^-53 equally likely.
  static constexpr double UnitDouble(uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1p-53; }
  // A float in [min, max] from one draw (max only by rounding).
  static float Between(std::mt19937_64& g, float min, float max);
  // A whole number in [0, n), each equally likely; 0 when n is 0. Lemire's
  // multiply-and-reject: the top 32 bits of a draw times n give the number in
  // their high word, and the few draws whose low word would favour small
  // numbers are drawn again.
  static uint32_t Below(std::mt19937_64& g, uint32_t n);
};

}  // namespace hc
