#pragma once
// What a behaviour is told about a solid contact: the other party and where
// the two touch. Delivered to both objects, each seeing the other as `other`.
#include <vector>

#include "platform/core/MathTypes.h"

namespace hc {

class SceneObject;

struct ContactPoint {
  Vec3 point;   // world position, metres
  Vec3 normal;  // world direction, pointing from `other` towards this object
  float separation = 0;  // metres, negative when penetrating
};

struct Contact {
  SceneObject* other = nullptr;   // valid for the duration of the call
  std::vector<ContactPoint> points;
  Vec3 relativeVelocity{0};  // metres per second, this minus other
};

}  // namespace hc
