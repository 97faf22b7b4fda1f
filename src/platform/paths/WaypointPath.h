#pragma once
// A path for things that walk a route (mice, the resident). Its waypoints are
// the objects in `waypoints` or, when that list is empty, its child objects in
// order. A path makes itself the scene's current path when it is created, the
// latest one winning, so a spawned walker can be handed "the" path.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class WaypointPath : public Component {
  HC_COMPONENT(WaypointPath)
 public:
  std::vector<Ref<SceneObject>> waypoints;  // optional; children are used otherwise

  static void Describe(TypeBuilder<WaypointPath>& b);
  // The current path, or nullptr once it is removed.
  static WaypointPath* Current();

  // World positions of the live waypoints, in order.
  std::vector<Vec3> Points() const;

  void OnCreate() override;

 private:
  static Ref<WaypointPath>& CurrentRef();
};

}  // namespace hc
