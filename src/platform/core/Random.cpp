/*
 * Draws numbers from the current engine's generator, so other draws from it shift the sequence.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace hc {

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  std::uniform_real_distribution<double> d(min, max);
  return static_cast<float>(d(Engine::Current().Rng()));
}

int Random::Range(int min, int max) {
  // An empty range returns min without drawing: Range(3, 3) gives 3.
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Engine::Current().Rng());
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::Seed(uint64_t seed) { Engine::Current().Rng().seed(seed); }

}  // namespace hc
