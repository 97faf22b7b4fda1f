#pragma once
// Registers the cat's behaviours with the type registry and its animation
// state hooks with the hook registry.
namespace hc {

class TypeRegistry;
void RegisterCatTypes(TypeRegistry& registry);

}  // namespace hc
