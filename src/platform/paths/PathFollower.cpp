/*
 * Advances a distance each frame and puts the owner at that point of a cached curve. OnFrame calls
 * Curve first because Place and Finished read curve_ directly and would otherwise use an outdated
 * one. Until a curve with length has been built, Finished returns false.
 */
#include "platform/paths/PathFollower.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace hc {

void PathFollower::Describe(TypeBuilder<PathFollower>& b) {
  b.Field("path", &PathFollower::path)
      .Field("speed", &PathFollower::speed)
      .Field("loop", &PathFollower::loop)
      .Field("faceDirection", &PathFollower::faceDirection)
      .Field("distance", &PathFollower::distance);
}

void PathFollower::SetPath(WaypointPath* p) {
  path = Ref<WaypointPath>(p);
  distance = 0;
}

const CatmullRomCurve& PathFollower::Curve() {
  // Waypoints may move (or be removed); the curve follows them.
  WaypointPath* p = path.Get();
  std::vector<Vec3> points = p ? p->Points() : std::vector<Vec3>{};
  // Points are compared by value, so a moved waypoint rebuilds the length table while a path at
  // rest keeps it.
  if (p == nullptr || path.GetHandle() != curvePath_ || loop != curveLoop_ || points != curve_.Points()) {
    curve_ = CatmullRomCurve(std::move(points), loop);
    curvePath_ = path.GetHandle();
    curveLoop_ = loop;
  }
  return curve_;
}

bool PathFollower::Finished() const {
  return !curve_.Closed() && curve_.Length() > 0 && distance >= curve_.Length();
}

void PathFollower::OnFrame() {
  const CatmullRomCurve& c = Curve();
  if (c.Empty()) return;
  float length = c.Length();
  if (std::isfinite(speed)) distance += speed * Time::DeltaTime();
  if (c.Closed() && length > 0) {
    // fmod keeps the sign, so running backwards needs the shift below: -1 on a 10 metre loop
    // becomes 9.
    distance = std::fmod(distance, length);
    if (distance < 0) distance += length;
  } else {
    distance = glm::clamp(distance, 0.0f, length);
  }
  Place();
}

void PathFollower::Place() {
  SceneObject& o = Owner();
  o.SetPosition(curve_.PointAt(distance));
  // The tangent points towards growing distance; negative speed flips it so the object faces its
  // travel.
  Vec3 dir = curve_.TangentAt(distance) * (speed < 0 ? -1.0f : 1.0f);
  // Looking straight up or down has no heading; keep the last one.
  if (faceDirection && glm::length(dir) > 0 && std::abs(dir.y) < 0.999f) o.LookAt(o.Position() + dir);
}

}  // namespace hc
