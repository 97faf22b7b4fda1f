#pragma once
// Counts the swings of a heading: each turn one way by more than a given
// angle, before the heading turns back the other way. A cat that turns away
// from a corner and back into it swings twice; one that turns once and
// runs on swings once.
#include <cmath>

#include "platform/core/Math.h"

namespace hc {

class HeadingSwings {
 public:
  explicit HeadingSwings(float degrees = 45) : degrees_(degrees) {}

  // The heading of this sample, from a forward direction (only x and z count).
  void Add(Vec3 forward) {
    if (std::hypot(forward.x, forward.z) < 1e-6f) return;
    float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    if (!started_) {
      started_ = true;
      last_ = yaw;
      return;
    }
    float d = std::remainder(yaw - last_, 360.0f);
    last_ = yaw;
    constexpr float kJitter = 0.5f;  // degrees a sample that neither starts nor ends a turn
    if (std::fabs(d) >= kJitter && (d > 0) != (run_ > 0)) {
      run_ = d;
      counted_ = false;
    } else {
      run_ += d;
    }
    if (!counted_ && std::fabs(run_) > degrees_) {
      ++count_;
      counted_ = true;
    }
  }
  int Count() const { return count_; }

 private:
  float degrees_;
  bool started_ = false;
  float last_ = 0;
  float run_ = 0;
  bool counted_ = false;
  int count_ = 0;
};

}  // namespace hc
