#pragma once
// Registers the task behaviours (sounds, floating and popping texts, ...).
namespace hc {
class TypeRegistry;
void RegisterTasksTypes(TypeRegistry& registry);
}  // namespace hc
