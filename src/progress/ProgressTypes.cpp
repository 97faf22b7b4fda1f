#include "progress/ProgressTypes.h"

#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/TypeRegistry.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataCodec.h"
#include "progress/PlayerDataRepair.h"
#include "progress/SaveFile.h"

namespace hc {

std::shared_ptr<const PlayerData> LoadRecordAsset(std::string_view assetPath, std::string& error) {
  const auto file = Assets::Resolve(assetPath, ".json", &error);
  if (file.empty()) return nullptr;
  const auto bytes = savefile::ReadAll(file);
  if (!bytes) {
    error = file.string() + ": " + bytes.Error();
    return nullptr;
  }
  const auto record =
      PlayerDataFromJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file.string());
  if (!record) {
    error = record.Error();
    return nullptr;
  }
  // Every new player starts from it and every save is mended from it: it is
  // held to what a save is held to, or a player would start with 99 stars.
  if (const auto problems = CheckPlayerData(*record, nullptr); !problems.empty()) {
    error = file.string() + ": not a sound record: " + problems[0];
    for (std::size_t i = 1; i < problems.size(); ++i) error += "; " + problems[i];
    return nullptr;
  }
  return std::make_shared<const PlayerData>(*record);
}

void RegisterProgressTypes(TypeRegistry& r) {
  r.Add<DataManager>();
  // The record leaves as a pointer to const void but is still destroyed as a PlayerData.
  Assets::RegisterLoader(PlayerData::kAssetKind,
                         [](std::string_view assetPath, std::string& error) -> std::shared_ptr<const void> {
                           return LoadRecordAsset(assetPath, error);
                         });
}

}  // namespace hc
