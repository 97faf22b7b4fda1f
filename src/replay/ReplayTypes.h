#pragma once
// Registers the replay behaviours (the outcome panels' button and the controls).
namespace hc {
class TypeRegistry;
void RegisterReplayTypes(TypeRegistry& registry);
}  // namespace hc
