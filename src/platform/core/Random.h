#pragma once
// Seeded random numbers from the frame loop's generator, so a run with the
// same seed replays exactly.
#include <cstdint>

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
};

}  // namespace hc
