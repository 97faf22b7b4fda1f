#pragma once
// Registers the camera behaviours with the type registry.
namespace hc {

class TypeRegistry;
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace hc
