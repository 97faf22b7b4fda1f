#include "progress/SaveCommands.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataCodec.h"
#include "progress/SaveFile.h"

namespace hc {

namespace {

constexpr const char* kSaveUsage = "usage: housecat save dump [FILE] | save check FILE\n";
constexpr const char* kPrefsUsage = "usage: housecat prefs dump\n";

// The directory the commands look in, without creating anything.
std::filesystem::path CommandDataDir(std::string_view flag) {
  if (!flag.empty()) return std::filesystem::path(flag);
  const auto dir = ResolveDataDirectory();
  return dir ? *dir : std::filesystem::path();
}

// The double whose shortest text is the float's own (0.1f prints as 0.1).
double AsShortDouble(float v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

Expected<PlayerData> ReadSaveFile(const std::string& file) {
  const auto bytes = savefile::ReadAll(file);
  if (!bytes) return Expected<PlayerData>::Fail(bytes.Error());
  return DecodePlayerData(*bytes);
}

}  // namespace

bool StartStorage(std::string_view dataDirFlag, std::string& error) {
  auto dir = ResolveDataDirectory(dataDirFlag);
  if (!dir && !dataDirFlag.empty()) {
    error = dir.Error();
    return false;
  }
  if (dir) SetPersistentDataPath(*dir);
  // Without a directory PersistentDataPath() logs and falls back by itself.
  StoredSettings::Open(PersistentDataPath());
  return true;
}

void RegisterProgressTypes() {
  TypeRegistry::Global().Add<DataManager>();
  Assets::RegisterLoader(PlayerData::kAssetKind,
                         [](std::string_view assetPath, std::string& error) -> std::shared_ptr<const void> {
                           const auto file = Assets::Resolve(assetPath, ".json", &error);
                           if (file.empty()) return nullptr;
                           const auto bytes = savefile::ReadAll(file);
                           if (!bytes) {
                             error = file.string() + ": " + bytes.Error();
                             return nullptr;
                           }
                           const auto record = PlayerDataFromJson(
                               std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
                           if (!record) {
                             error = file.string() + ": " + record.Error();
                             return nullptr;
                           }
                           return std::make_shared<const PlayerData>(*record);
                         });
}

int SaveCommand(const std::vector<std::string>& args, std::string_view dataDirFlag, std::ostream& out,
                std::ostream& err) {
  const bool dump = !args.empty() && args[0] == "dump" && args.size() <= 2;
  const bool check = !args.empty() && args[0] == "check" && args.size() == 2;
  if (!dump && !check) {
    err << kSaveUsage;
    return 2;
  }
  std::string file;
  if (args.size() == 2) {
    file = args[1];
  } else {
    const auto dir = CommandDataDir(dataDirFlag);
    if (dir.empty()) {
      err << "housecat: no data directory; give --data-dir or a FILE\n";
      return 1;
    }
    file = dir.string() + "/" + std::filesystem::path(DataManager::SavePath()).filename().string();
  }
  const auto record = ReadSaveFile(file);
  if (!record) {
    err << "housecat: " << file << " is not a valid save file: " << record.Error() << "\n";
    return 1;
  }
  if (dump) {
    out << PlayerDataToJson(*record) << "\n";
  } else {
    out << file << ": valid save file, " << record->levels.size() << " levels, " << record->cats.size() << " cats\n";
  }
  return 0;
}

int PrefsCommand(const std::vector<std::string>& args, std::string_view dataDirFlag, std::ostream& out,
                 std::ostream& err) {
  if (args.size() != 1 || args[0] != "dump") {
    err << kPrefsUsage;
    return 2;
  }
  const auto dir = CommandDataDir(dataDirFlag);
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Dumping must not create a store where there is none.
  std::error_code ec;
  if (!dir.empty() && std::filesystem::exists(SettingsStore::FileIn(dir), ec)) {
    Log::SetEcho(false);
    const auto store = SettingsStore::Open(dir);
    Log::SetEcho(true);
    if (!store->IsPersistent()) {
      err << "housecat: cannot read the stored settings in " << SettingsStore::FileIn(dir).string() << "\n";
      return 1;
    }
    for (const auto& e : store->Entries()) {
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) {
              j[e.key] = std::isfinite(v) ? nlohmann::ordered_json(AsShortDouble(v)) : nlohmann::ordered_json();
            } else {
              j[e.key] = v;
            }
          },
          e.value);
    }
  }
  out << j.dump(2) << "\n";
  return 0;
}

}  // namespace hc
