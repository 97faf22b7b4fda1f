#pragma once
// Registers the off-screen target markers.
namespace hc {
class TypeRegistry;
void RegisterMarkersTypes(TypeRegistry& registry);
}  // namespace hc
