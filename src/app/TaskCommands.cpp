#include "app/TaskCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/Scenario.h"
#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && !*end;
}

std::string Axes(InputSystem& input, float h, float v) {
  std::ostringstream a, b;
  a << "axis Horizontal " << h;
  b << "axis Vertical " << v;
  if (auto err = input.Command(a.str()); !err.empty()) return err;
  return input.Command(b.str());
}

struct Walk {
  double elapsed = 0;
};

}  // namespace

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

void RegisterTaskCommands() {
  using R = StepResult;
  ScenarioCommands::Global().Register("walk-to", 2, 5, [w = std::make_shared<Walk>()](const ScenarioCommand& c, bool first) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    float x = 0, z = 0, radius = 0.2f, timeout = 15, speed = 1;
    if (!ParseFloat(c.words[1], x) || !ParseFloat(c.words[2], z)) return R::Failed("X Z as numbers", c.words[1] + " " + c.words[2]);
    if (c.words.size() > 3 && !ParseFloat(c.words[3], radius)) return R::Failed("a radius in metres", c.words[3]);
    if (c.words.size() > 4 && !ParseFloat(c.words[4], timeout)) return R::Failed("a timeout in seconds", c.words[4]);
    if (c.words.size() > 5 && !ParseFloat(c.words[5], speed)) return R::Failed("a speed from 0 to 1", c.words[5]);
    AnimalController* cat = AnimalController::instance.Get();
    if (!cat) return R::Failed("a player's cat", "none");
    if (first) w->elapsed = 0;
    else w->elapsed += Engine::Current().TimeData().deltaTime;
    const Vec3 p = cat->Owner().Position();
    Vec3 d{x - p.x, 0, z - p.z};
    const float distance = std::sqrt(d.x * d.x + d.z * d.z);
    if (distance <= radius) {
      auto err = Axes(*input, 0, 0);
      return err.empty() ? R::Ok() : R::Failed("the stick released", err);
    }
    if (w->elapsed >= timeout) {
      Axes(*input, 0, 0);
      std::ostringstream want, got;
      want << "the cat within " << radius << " m of (" << x << ", " << z << ")";
      got << "the cat at (" << p.x << ", " << p.z << "), " << distance << " m short";
      return R::Failed(want.str(), got.str());
    }
    // Ease off over the last half metre so the cat does not overshoot.
    const float push = std::clamp(speed, 0.05f, 1.0f) * std::clamp(distance / 0.5f, 0.35f, 1.0f);
    Vec2 stick = StickFor(d / distance * push);
    auto err = Axes(*input, stick.x, stick.y);
    return err.empty() ? R::Waiting() : R::Failed("the stick held", err);
  });
}

}  // namespace hc
