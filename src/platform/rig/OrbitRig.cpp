#include "platform/rig/OrbitRig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace hc {
namespace {

// Frame-rate independent approach of `target`: after `timeConstant` seconds
// about 63 % of the gap is closed, whatever the frame rate.
float Damp(float current, float target, float timeConstant, float dt) {
  if (!(timeConstant > 0)) return target;
  return target + (current - target) * std::exp(-dt / timeConstant);
}
Vec3 Damp(Vec3 current, Vec3 target, float timeConstant, float dt) {
  if (!(timeConstant > 0)) return target;
  return target + (current - target) * std::exp(-dt / timeConstant);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float ReadAxis(const std::string& name) {
  if (!OrbitRig::axisHook || name.empty()) return 0;
  float v = OrbitRig::axisHook(name);
  return std::isfinite(v) ? v : 0;
}

bool Within(const SceneObject* o, const SceneObject* root) {
  return o && root && (o == root || o->IsChildOf(*root));
}

}  // namespace

OrbitRig::AxisHook OrbitRig::axisHook = &OrbitRig::DefaultAxis;

float OrbitRig::DefaultAxis(const std::string& axisName) { return TouchInput::GetAxis(axisName); }

void OrbitRig::Describe(TypeBuilder<OrbitRig>& t) {
  t.Field("follow", &OrbitRig::follow)
      .Field("lookAt", &OrbitRig::lookAt)
      .Field("camera", &OrbitRig::camera)
      .Field("xAxisName", &OrbitRig::xAxisName)
      .Field("yAxisName", &OrbitRig::yAxisName)
      .Field("xSpeed", &OrbitRig::xSpeed)
      .Field("ySpeed", &OrbitRig::ySpeed)
      .Field("invertX", &OrbitRig::invertX)
      .Field("invertY", &OrbitRig::invertY)
      .Field("topHeight", &OrbitRig::topHeight)
      .Field("topRadius", &OrbitRig::topRadius)
      .Field("middleHeight", &OrbitRig::middleHeight)
      .Field("middleRadius", &OrbitRig::middleRadius)
      .Field("bottomHeight", &OrbitRig::bottomHeight)
      .Field("bottomRadius", &OrbitRig::bottomRadius)
      .Field("heading", &OrbitRig::heading)
      .Field("verticalValue", &OrbitRig::verticalValue)
      .Field("lookAtOffset", &OrbitRig::lookAtOffset)
      .Field("damping", &OrbitRig::damping)
      .Field("avoidObstacles", &OrbitRig::avoidObstacles)
      .Field("collisionRadius", &OrbitRig::collisionRadius)
      .Field("collisionLayers", &OrbitRig::collisionLayers)
      .Field("minDistance", &OrbitRig::minDistance)
      .Field("recoverTime", &OrbitRig::recoverTime)
      .Operation("SetFollow", &OrbitRig::SetFollow)
      .Operation("SetLookAt", &OrbitRig::SetLookAt);
}

void OrbitRig::SetFollow(SceneObject* target) { follow = target; }
void OrbitRig::SetLookAt(SceneObject* target) { lookAt = target; }

SceneObject* OrbitRig::CameraObject() const {
  if (SceneObject* c = camera.Get()) return c;
  if (Owner().CompareTag("MainCamera")) return &Owner();
  if (SceneObject* child = Owner().Child(0)) return child;
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindWithTag("MainCamera") : nullptr;
}

Vec2 OrbitRig::RingAt(float v) const {
  v = std::clamp(std::isfinite(v) ? v : 0.5f, 0.0f, 1.0f);
  Vec2 bottom(bottomHeight, bottomRadius), middle(middleHeight, middleRadius), top(topHeight, topRadius);
  return v < 0.5f ? glm::mix(bottom, middle, v * 2) : glm::mix(middle, top, (v - 0.5f) * 2);
}

float OrbitRig::SweepRadius(const SceneObject& cam) const {
  (void)cam;
  if (collisionRadius > 0) return collisionRadius;
  return 0.12f;
}

float OrbitRig::FreeDistance(Vec3 from, Vec3 dir, float distance, float radius) const {
  const SceneObject* a = follow.Get();
  const SceneObject* b = lookAt.Get();
  // The targets' own colliders sit right at the start of the sweep; they are
  // stepped over, a few times at most (a cat made of several shapes).
  float travelled = 0;
  for (int i = 0; i < 4 && travelled < distance; ++i) {
    RaycastHit hit;
    if (!Physics::SphereCast(from + dir * travelled, radius, dir, distance - travelled, hit,
                             static_cast<uint32_t>(collisionLayers)))
      return distance;
    if (!Within(hit.object, a) && !Within(hit.object, b)) return travelled + hit.distance;
    travelled += hit.distance + 0.01f;
  }
  return distance;
}

void OrbitRig::OnLateFrame() {
  SceneObject* target = follow.Get();
  SceneObject* cam = CameraObject();
  if (!target || !cam) return;
  const float dt = Time::DeltaTime();

  float x = ReadAxis(xAxisName) * (invertX ? -1.0f : 1.0f);
  float y = ReadAxis(yAxisName) * (invertY ? -1.0f : 1.0f);
  heading = std::fmod(heading + x * xSpeed * dt, 360.0f);
  if (heading < 0) heading += 360.0f;
  verticalValue = std::clamp(std::isfinite(verticalValue) ? verticalValue : 0.5f, 0.0f, 1.0f);
  verticalValue = std::clamp(verticalValue + y * ySpeed * dt, 0.0f, 1.0f);

  Vec3 targetPos = target->Position();
  if (!placed_ || followed_ != target->GetHandle() || !Finite(center_)) {
    center_ = targetPos;  // a new target is taken at once, not flown to
    placed_ = true;
    followed_ = target->GetHandle();
    pullIn_ = 0;
  } else {
    center_ = Damp(center_, targetPos, damping, dt);
  }

  SceneObject* aimAt = lookAt.Get() ? lookAt.Get() : target;
  Vec3 look = aimAt->Position() + lookAtOffset;
  Vec2 ring = RingAt(verticalValue);
  float h = glm::radians(heading);
  Vec3 wanted = center_ + Vec3(-std::sin(h) * ring.y, ring.x, -std::cos(h) * ring.y);

  Vec3 out = wanted - look;
  float full = glm::length(out);
  if (!(full > 1e-4f) || !Finite(out)) {
    cam->SetPosition(wanted);
    return;
  }
  Vec3 dir = out / full;
  float floorDistance = std::min(minDistance, full);
  float free = full;
  if (avoidObstacles) free = std::max(floorDistance, FreeDistance(look, dir, full, SweepRadius(*cam)));
  float needed = full - free;  // how far in the camera must come this frame
  pullIn_ = needed >= pullIn_ ? needed : Damp(pullIn_, needed, recoverTime, dt);
  pullIn_ = std::clamp(pullIn_, 0.0f, full - floorDistance);

  cam->SetPosition(look + dir * (full - pullIn_));
  cam->LookAt(look);
}

}  // namespace hc
