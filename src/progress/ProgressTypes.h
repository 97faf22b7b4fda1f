#pragma once
// Registers DataManager and the loader of default records (assets of kind
// PlayerData, JSON under assets/config/).
#include <memory>
#include <string>
#include <string_view>

#include "progress/PlayerData.h"

namespace hc {
class TypeRegistry;
void RegisterProgressTypes(TypeRegistry& registry);

// A player record from a JSON asset ("Config/DefaultPlayerData"), read
// directly, so the save tools can use it before any type is registered;
// nullptr with `error` set when it cannot be read.
std::shared_ptr<const PlayerData> LoadRecordAsset(std::string_view assetPath, std::string& error);
}  // namespace hc
