#include "progress/SaveCommands.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StorageNotices.h"
#include "platform/storage/StoredSettings.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataCodec.h"
#include "progress/PlayerDataRepair.h"
#include "progress/ProgressTypes.h"
#include "progress/SaveFile.h"

namespace hc {

namespace {

constexpr const char* kSaveUsage = "usage: housecat save dump [FILE] | save check FILE | save write FILE < JSON\n";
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
  SetDataDirectoryReadOnly({});
  auto dir = ResolveDataDirectory(dataDirFlag);
  if (!dir && !dataDirFlag.empty()) {
    error = dir.Error();
    return false;
  }
  if (!dir) {
    // Play goes on with the default record and settings in memory; the player
    // is told once, with the place, rather than losing progress unawares.
    const std::string line = "Progress cannot be saved: " + dir.Error() + ".";
    Log::Error(line);
    PostStorageNotice(line);
    UnlockDataDirectory();
    SetPersistentDataPath({});
    StoredSettings::UseInMemory();
    return true;
  }
  // A directory the game cannot write, or one another running copy has,
  // is still read: the player sees their coins and cats, and is told that
  // this run's changes stay in this run. Nothing there is written or moved.
  auto writable = CheckWritable(*dir);
  std::string readOnly;
  if (!writable) {
    readOnly = writable.Error();
    UnlockDataDirectory();
  } else if (const auto locked = LockDataDirectory(*dir); !locked) {
    readOnly = locked.Error();
  }
  SetPersistentDataPath(*dir);
  if (!readOnly.empty()) {
    const std::string line = "Progress cannot be saved: " + readOnly +
                             ". Your coins and cats are read from it, but changes will not be kept.";
    Log::Error(line);
    PostStorageNotice(line);
    SetDataDirectoryReadOnly(readOnly);
  }
  StoredSettings::Open(*dir, !readOnly.empty());
  return true;
}

int SaveCommand(const std::vector<std::string>& args, std::string_view dataDirFlag, std::istream& in,
                std::ostream& out, std::ostream& err) {
  const bool dump = !args.empty() && args[0] == "dump" && args.size() <= 2;
  const bool check = !args.empty() && args[0] == "check" && args.size() == 2;
  const bool write = !args.empty() && args[0] == "write" && args.size() == 2;
  if (!dump && !check && !write) {
    err << kSaveUsage;
    return 2;
  }
  if (write) {
    // The record as `save dump` prints it, so a dump can be edited and written back.
    // A record is a few kilobytes; endless input (a device, a pipe that
    // never ends) is refused rather than read into memory without limit.
    constexpr std::size_t kMaxInput = 16u << 20;
    std::string text;
    for (std::istreambuf_iterator<char> it(in), end; it != end && text.size() <= kMaxInput; ++it) text.push_back(*it);
    if (text.size() > kMaxInput) {
      err << "housecat: standard input holds more than " << kMaxInput << " bytes, more than a record can be\n";
      return 1;
    }
    const auto record = PlayerDataFromJson(text, "standard input");
    if (!record) {
      err << "housecat: " << EscapeControlBytes(record.Error()) << "\n";
      return 1;
    }
    std::string error;
    if (!savefile::WriteAtomically(args[1], EncodePlayerData(*record), error)) {
      err << "housecat: cannot write " << EscapeControlBytes(args[1]) << ": " << error << "\n";
      return 1;
    }
    return 0;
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
    err << "housecat: " << EscapeControlBytes(file) << " is not a valid save file: " << EscapeControlBytes(record.Error()) << "\n";
    return 1;
  }
  if (dump) {
    out << PlayerDataToJson(*record) << "\n";
    return 0;
  }
  // The game's default record says how many levels and cats a save needs.
  std::string assetError;
  const auto defaults = LoadRecordAsset("Config/DefaultPlayerData", assetError);
  const auto problems = CheckPlayerData(*record, defaults.get());
  if (!problems.empty()) {
    err << "housecat: " << EscapeControlBytes(file) << " needs mending:";
    for (const std::string& p : problems) err << "\n  " << EscapeControlBytes(p);
    err << "\nThe game mends these from its default record when it next starts, keeping what was earned.\n";
    return 1;
  }
  {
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
  // A file given as the directory holds no settings; printing "{}" would say
  // it holds none.
  if (std::error_code ec; !dir.empty() && std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
    err << "housecat: " << dir.string() << " is not a directory\n";
    return 2;
  }
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Dumping must not create a store where there is none.
  std::error_code ec;
  if (!dir.empty() && std::filesystem::exists(StoredSettings::FileIn(dir), ec)) {
    std::string error;
    std::vector<SettingsEntry> entries;
    if (!StoredSettings::Inspect(dir, entries, error)) {
      err << "housecat: cannot read the stored settings in " << StoredSettings::FileIn(dir).string() << ": " << EscapeControlBytes(error)
          << "\n";
      return 1;
    }
    for (const auto& e : entries) {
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
  // The game may store any bytes under a string key; JSON holds only UTF-8,
  // so a malformed sequence prints as U+FFFD and is named on standard error.
  for (const auto& [key, value] : j.items()) {
    if (!value.is_string()) continue;
    try {
      (void)value.dump();
    } catch (const nlohmann::ordered_json::type_error&) {
      err << "housecat: the stored string '" << EscapeControlBytes(key) << "' is not UTF-8; shown with U+FFFD for the bad bytes\n";
    }
  }
  out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace hc
