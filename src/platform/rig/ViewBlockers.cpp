/*
 * Lists the mesh renderers whose shape meets a tube from an eye to a target. Find shortens the
 * way, carries both ends into a renderer's own space through a cached inverse matrix, and
 * SegmentTouchesBox does the hit test there. The cache is indexed by place in the engine's
 * renderer list, so an entry counts only while its handle and transform stamp still match.
 */
#include "platform/rig/ViewBlockers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace hc {
namespace {

// Half the size of each built-in shape before scaling.
Vec3 HalfSize(PrimitiveShape s) {
  switch (s) {
    case PrimitiveShape::Capsule: return {0.5f, 1.0f, 0.5f};
    case PrimitiveShape::Plane: return {0.5f, 0.001f, 0.5f};
    default: return {0.5f, 0.5f, 0.5f};
  }
}

bool Within(const SceneObject* o, const SceneObject* root) {
  return o && root && (o == root || o->IsChildOf(*root));
}

}  // namespace

bool SegmentTouchesBox(Vec3 a, Vec3 b, Vec3 half, Vec3 widen) {
  Vec3 lo = -(half + widen), hi = half + widen;
  Vec3 d = b - a;
  // t0..t1 is the share of the segment still inside the box after the axes done so far; once it is
  // empty the segment misses. From x = -2 to 2 against a half size of 0.5, it becomes
  // 0.375..0.625.
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float near = (lo[i] - a[i]) * inv, far = (hi[i] - a[i]) * inv;
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

void ViewBlockers::Find(Vec3 eye, Vec3 target, float radius, float shortBy, const SceneObject* skip,
                        std::vector<MeshRenderer*>& out) {
  out.clear();
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  Vec3 way = target - eye;
  float length = glm::length(way);
  // Written as a negation so that a NaN length returns here too.
  if (!(length > shortBy + 1e-3f) || !std::isfinite(length)) return;
  const Vec3 end = eye + way * ((length - shortBy) / length);
  const std::vector<MeshRenderer*> renderers = engine->FindComponents<MeshRenderer>();
  cache_.resize(renderers.size());
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    MeshRenderer* m = renderers[i];
    if (!m->IsEnabled() || !(m->color.a > 0)) continue;
    const SceneObject& o = m->Owner();
    Cached& c = cache_[i];
    if (c.renderer != m->GetHandle() || c.stamp != o.TransformStamp() || !o.DrawnAsPlaced()) {
      Mat4 model = o.DrawnLocalToWorld();
      c.renderer = m->GetHandle();
      c.stamp = o.TransformStamp();
      c.toLocal = glm::inverse(model);
      c.scale = Vec3(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
    }
    if (!(c.scale.x > 1e-6f && c.scale.y > 1e-6f && c.scale.z > 1e-6f)) continue;
    Vec3 a = Vec3(c.toLocal * Vec4(eye, 1)), b = Vec3(c.toLocal * Vec4(end, 1));
    // Dividing by the scale turns metres into local units: a radius of 0.25 on an axis scaled by 2
    // widens the box by 0.125.
    if (!SegmentTouchesBox(a, b, HalfSize(m->mesh), Vec3(radius) / c.scale)) continue;
    if (Within(&o, skip)) continue;
    out.push_back(m);
  }
}

}  // namespace hc
