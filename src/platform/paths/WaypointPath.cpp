/*
 * Collects the positions that make up a route and remembers the path created last. Positions are
 * read anew at each call.
 */
#include "platform/paths/WaypointPath.h"

#include "platform/core/SceneObject.h"

namespace hc {

void WaypointPath::Describe(TypeBuilder<WaypointPath>& b) { b.Field("waypoints", &WaypointPath::waypoints); }

Ref<WaypointPath>& WaypointPath::CurrentRef() {
  static Ref<WaypointPath> current;
  return current;
}

WaypointPath* WaypointPath::Current() { return CurrentRef().Get(); }

void WaypointPath::OnCreate() { CurrentRef() = Ref<WaypointPath>(this); }

std::vector<Vec3> WaypointPath::Points() const {
  std::vector<Vec3> out;
  if (!waypoints.empty()) {
    // References that no longer resolve are skipped; if none resolves the route is empty, without
    // falling back to the children.
    for (auto& w : waypoints)
      if (SceneObject* o = w.Get()) out.push_back(o->Position());
    return out;
  }
  for (SceneObject* child : Owner().Children()) out.push_back(child->Position());
  return out;
}

}  // namespace hc
