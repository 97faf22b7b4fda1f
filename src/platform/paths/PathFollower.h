#pragma once
// Moves its object along a WaypointPath on a smooth curve at `speed`, every
// frame while enabled (a disabled follower holds its place and its progress).
// At the end it loops back to the start or stops there.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/paths/CatmullRomCurve.h"
#include "platform/paths/WaypointPath.h"

namespace hc {

class PathFollower : public Component {
  HC_COMPONENT(PathFollower)
 public:
  Ref<WaypointPath> path;
  float speed = 1;            // metres per second of scaled game time
  bool loop = true;           // run on round a closed curve; otherwise stop at the last waypoint
  bool faceDirection = true;  // turn the object to look along its travel
  float distance = 0;         // metres travelled along the curve so far

  static void Describe(TypeBuilder<PathFollower>& b);

  // Follows `p` from its start.
  void SetPath(WaypointPath* p);
  // True once an open run has reached its last waypoint.
  bool Finished() const;

  void OnFrame() override;

 private:
  void Place();
  const CatmullRomCurve& Curve();
  CatmullRomCurve curve_;
  Handle curvePath_;
  bool curveLoop_ = false;
};

}  // namespace hc
