#include "platform/animation/BlendTree.h"
#include "platform/core/Math.h"

#include <algorithm>

namespace hc {

void BlendTree::Weights(float x, float y, std::vector<float>& out) const {
  const size_t n = children.size();
  out.assign(n, 0.0f);
  if (n == 0) return;
  if (n == 1) {
    out[0] = 1;
    return;
  }
  if (kind == Kind::OneD) {
    if (x <= children.front().threshold) { out.front() = 1; return; }
    if (x >= children.back().threshold) { out.back() = 1; return; }
    for (size_t i = 0; i + 1 < n; ++i) {
      float a = children[i].threshold, b = children[i + 1].threshold;
      if (x >= a && x <= b) {
        float f = b > a ? (x - a) / (b - a) : 0;
        out[i] = 1 - f;
        out[i + 1] = f;
        return;
      }
    }
    return;
  }
  // Gradient bands: each child's influence falls off towards every other
  // child along the line between them; the weakest band decides.
  Vec2 p(x, y);
  float total = 0;
  for (size_t i = 0; i < n; ++i) {
    float h = 1;
    Vec2 pi = children[i].position;
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      Vec2 d = children[j].position - pi;
      float len2 = glm::dot(d, d);
      if (len2 <= 0) continue;
      h = std::min(h, 1 - glm::dot(p - pi, d) / len2);
    }
    out[i] = std::max(0.0f, h);
    total += out[i];
  }
  if (total > 0) {
    for (float& w : out) w /= total;
  } else {
    // Outside every band (cannot happen with two or more distinct points,
    // kept for safety): take the nearest child.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
      if (glm::distance(p, children[i].position) < glm::distance(p, children[best].position)) best = i;
    out[best] = 1;
  }
}

}  // namespace hc
