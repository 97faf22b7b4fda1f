#pragma once
// Registers the level-play behaviours (and the few they lean on from the
// frontend and tasks folders until those register their own).
namespace hc {
class TypeRegistry;
void RegisterLevelTypes(TypeRegistry& registry);
}  // namespace hc
