#pragma once
// A blend tree: several clips mixed by one float parameter (1D, by threshold)
// or two (2D, by position on a plane: gradient-band weights, so a child at the
// sampled point takes the full weight and neighbours fade linearly).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace hc {

class AnimationClip;

struct BlendChild {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0;  // 1D
  Vec2 position{0};     // 2D: (first parameter, second parameter)
  float speed = 1;      // playback rate of this child
};

struct BlendTree {
  enum class Kind { OneD, TwoD };
  Kind kind = Kind::OneD;
  std::string parameterX;  // 1D: the parameter
  std::string parameterY;  // 2D only
  std::vector<BlendChild> children;  // 1D: sorted by threshold

  // One weight per child, summing to 1 (all zero only without children).
  void Weights(float x, float y, std::vector<float>& out) const;
};

}  // namespace hc
