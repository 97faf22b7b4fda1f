/*
 * Adds the two path component types to the registry it is given, WaypointPath first.
 */
#include "platform/paths/PathsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/paths/PathFollower.h"
#include "platform/paths/WaypointPath.h"

namespace hc {

void RegisterPathsTypes(TypeRegistry& registry) {
  registry.Add<WaypointPath>();
  registry.Add<PathFollower>();
}

}  // namespace hc
