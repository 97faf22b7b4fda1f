#pragma once
namespace hc {

class TypeRegistry;

// Registers WaypointPath and PathFollower with their fields.
void RegisterPathsTypes(TypeRegistry& registry);

}  // namespace hc
