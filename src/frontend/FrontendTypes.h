#pragma once
// Registers the front-end behaviours: splash, main menu, level selection and
// the two cat views.
namespace hc {
class TypeRegistry;
void RegisterFrontendTypes(TypeRegistry& registry);
}  // namespace hc
