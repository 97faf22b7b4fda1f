#pragma once
// Registers the ad behaviours with the type registry.
namespace hc {
class TypeRegistry;
void RegisterAdsTypes(TypeRegistry& registry);
}
