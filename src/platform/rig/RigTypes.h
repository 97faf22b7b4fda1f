#pragma once
// Registers the orbiting camera rig.
namespace hc {
class TypeRegistry;
void RegisterRigTypes(TypeRegistry& registry);
}  // namespace hc
