#pragma once
// What is drawn between a camera and the thing it should see: every enabled
// mesh renderer whose shape a thin tube from the eye to the target passes
// through, solid or not (plant leaves, a lamp shade, the resident's legs).
// The orbit rig fades what it finds; `housecat camera-stats` counts it.
//
// The test runs in each renderer's own space against its shape's box (see
// PrimitiveMesh.h: the unit cube, the capsule 2 tall), so a turned piece is
// met where it is drawn. Most of the house stands still: a renderer's
// inverse placement is kept until its object moves.
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/MathTypes.h"

namespace hc {

class MeshRenderer;
class SceneObject;

class ViewBlockers {
 public:
  // Renderers a tube of `radius` metres from `eye` to `target` passes
  // through, as drawn this frame; none of `skip`'s own (the target's body)
  // nor any drawn fully see-through. The tube stops `shortBy` metres before
  // the target, so the surface the target stands on is not in the way.
  // `out` is cleared first; the pointers are valid this frame.
  void Find(Vec3 eye, Vec3 target, float radius, float shortBy, const SceneObject* skip,
            std::vector<MeshRenderer*>& out);

 private:
  struct Cached {
    Handle renderer;
    uint64_t stamp = 0;
    Mat4 toLocal{1};
    Vec3 scale{1};  // the placement's axis lengths, to widen the tube in local units
  };
  std::vector<Cached> cache_;  // parallel to the engine's renderer list as last seen
};

// Whether the segment from `a` to `b` (local space) comes within `widen`
// (per axis) of the box of half size `half` about the origin.
bool SegmentTouchesBox(Vec3 a, Vec3 b, Vec3 half, Vec3 widen);

}  // namespace hc
