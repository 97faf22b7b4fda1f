#pragma once
// Registers the level-play behaviours (the level, its HUD and outcome).
namespace hc {
class TypeRegistry;
void RegisterLevelTypes(TypeRegistry& registry);
}  // namespace hc
