#include "autoplay/Steering.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"

namespace hc {

std::string SetStick(InputSystem& input, float h, float v) {
  std::ostringstream a, b;
  a << "axis Horizontal " << h;
  b << "axis Vertical " << v;
  if (auto err = input.Command(a.str()); !err.empty()) return err;
  return input.Command(b.str());
}

std::string TapJump(InputSystem& input) { return input.Command("button Jump tap"); }

// The controller walks along v * flatForward + h * right of the camera, with
// the forward kept at its 1/sqrt(2) scale.
Vec2 StickFor(Vec3 dir) {
  SceneObject* cam = Engine::Current().FindWithTag("MainCamera");
  Vec3 f{0, 0, 1}, r{1, 0, 0};
  if (cam) {
    constexpr float k = 0.70710678f;
    Vec3 cf = cam->Forward();
    f = Vec3(cf.x * k, 0, cf.z * k);
    r = cam->Right();
    r.y = 0;
  }
  // Solve v * f + h * r = dir on the floor plane.
  const float det = f.x * r.z - f.z * r.x;
  if (std::fabs(det) < 1e-5f) return {dir.x, dir.z};
  const float v = (dir.x * r.z - dir.z * r.x) / det;
  const float h = (f.x * dir.z - f.z * dir.x) / det;
  const float m = std::max({std::fabs(h), std::fabs(v), 1.0f});
  return {h / m, v / m};
}

std::string SteerTowards(InputSystem& input, Vec3 from, float x, float z, float speed, bool ease) {
  Vec3 d{x - from.x, 0, z - from.z};
  const float distance = std::sqrt(d.x * d.x + d.z * d.z);
  if (distance < 1e-4f) return SetStick(input, 0, 0);
  const float push = std::clamp(speed, 0.05f, 1.0f) * (ease ? std::clamp(distance / 0.5f, 0.35f, 1.0f) : 1.0f);
  Vec2 stick = StickFor(d / distance * push);
  return SetStick(input, stick.x, stick.y);
}

std::string SteerInFlight(InputSystem& input, const AnimalController& cat, Vec3 p, Vec3 velocity, float x, float z,
                          float height) {
  const float g = 9.81f * std::max(cat.gravityMultiplier, 0.1f);
  // Time left until the feet come down to `height`: y + vy t - g t^2 / 2 = height.
  const float above = p.y - height;
  const float root = velocity.y * velocity.y + 2 * g * above;
  const float left = std::max(root > 0 ? (velocity.y + std::sqrt(root)) / g : 0.0f, 0.12f);
  const Vec3 flight{velocity.x, 0, velocity.z};
  Vec3 want{(x - p.x) / left, 0, (z - p.z) / left};
  const float most = AnimalController::kAirSteerSpeed;
  if (float len = glm::length(want); len > most) want *= most / len;
  const float speed = glm::length(flight), wanted = glm::length(want);
  Vec3 wish;
  if (speed > wanted + 0.1f) {
    wish = -flight / speed;  // full stick against the flight: the quickest brake
  } else if (wanted > 1e-3f) {
    wish = want / most;  // its size sets the speed: no faster than wanted
  } else {
    return SetStick(input, 0, 0);
  }
  Vec2 stick = StickFor(wish);
  return SetStick(input, stick.x, stick.y);
}

Vec3 PushAim(Vec3 cat, Vec3 object, Vec3 goal, bool& through) {
  Vec3 toGoal{goal.x - object.x, 0, goal.z - object.z};
  const float left = std::max(std::hypot(toGoal.x, toGoal.z), 1e-4f);
  const Vec3 dir = toGoal / left;
  const Vec3 side{-dir.z, 0, dir.x};
  const Vec3 rel{cat.x - object.x, 0, cat.z - object.z};
  const float along = rel.x * dir.x + rel.z * dir.z;     // > 0: the cat is ahead of it
  const float across = rel.x * side.x + rel.z * side.z;  // which side the cat is on
  through = false;
  if (along > -0.15f) {
    // Ahead of or beside the object: round it on the cat's side.
    const float s = across >= 0 ? 1.0f : -1.0f;
    return object + side * (0.7f * s) - dir * 0.5f;
  }
  if (std::fabs(across) > 0.12f) return object - dir * 0.5f;  // behind but off the line: line up
  through = true;
  return object + dir * 0.5f;
}

}  // namespace hc
