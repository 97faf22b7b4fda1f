/*
 * Maps raw words from a generator to numbers; the two Range functions draw from the current
 * engine's generator, so each added or dropped draw shifts every later result.
 */
#include "platform/core/Random.h"

#include <utility>

#include "platform/core/Engine.h"

namespace hc {

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // In double, so a wide range keeps the float's whole precision.
  const double unit = UnitDouble(Engine::Current().Rng()());
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int Random::Range(int min, int max) {
  // An empty range returns without drawing, so the generator does not advance.
  if (max <= min) return min;
  // Subtracting in 64 bits keeps the widest int range from overflowing; its span, 2^32 - 1, still
  // fits.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Below(Engine::Current().Rng(), span)));
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::Seed(uint64_t seed) { Engine::Current().Rng().seed(seed); }

float Random::Between(std::mt19937_64& g, float min, float max) { return min + (max - min) * UnitFloat(g()); }

uint32_t Random::Below(std::mt19937_64& g, uint32_t n) {
  uint64_t m = (g() >> 32) * n;
  if (static_cast<uint32_t>(m) < n) {
    // For n = 6 this is 4, so low words 0 to 3 are redrawn. It is below n, hence the outer test
    // skips the division for most draws when n is small, and for n = 0.
    const uint32_t reject = static_cast<uint32_t>(-n) % n;  // 2^32 mod n
    while (static_cast<uint32_t>(m) < reject) m = (g() >> 32) * n;
  }
  return static_cast<uint32_t>(m >> 32);
}

}  // namespace hc
