#pragma once
// Registers the app's own behaviours (the demo room's spinner).
namespace hc {
class TypeRegistry;
void RegisterAppTypes(TypeRegistry& registry);
}  // namespace hc
