/*
 * Keeps the player's record in a file or, where the file cannot be written, in memory. Creation
 * fixes the path and runs CreateSave, which keeps a readable file, mends it if needed, sets an
 * unreadable one aside, or writes the default record. Save and Load then share `memory_`: while it
 * holds a record, Load returns that and does not look at the file. A successful write outside the
 * sandbox clears it, so the file counts again.
 */
#include "progress/DataManager.h"

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StorageNotices.h"
#include "progress/PlayerDataCodec.h"
#include "progress/PlayerDataRepair.h"
#include "progress/SaveFile.h"

namespace hc {

namespace {

// The app's package identifier; the device layer will own it once it exists.
constexpr std::string_view kPackageIdentifier = "io.housecat.game";

Expected<PlayerData> ReadSave(const std::string& file) {
  const auto bytes = savefile::ReadAll(file);
  if (!bytes) return Expected<PlayerData>::Fail(bytes.Error());
  return DecodePlayerData(*bytes);
}

// A symlink whose target is missing fails exists(), so is_symlink() is asked too: the name is
// taken and must not pass for a missing file. The error code overloads report failure as false
// instead of throwing.
bool Exists(const std::string& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec) || std::filesystem::is_symlink(file, ec);
}

}  // namespace

Ref<DataManager> DataManager::instance;

void DataManager::Describe(TypeBuilder<DataManager>& t) {
  t.Field("playerData", &DataManager::playerData)
      .Field("path", &DataManager::path)
      .Static("instance", &DataManager::instance)
      .Operation("CreateSave", &DataManager::CreateSave);
}

std::string DataManager::SavePath() {
  const auto& dir = PersistentDataPath();
  if (dir.empty()) return {};
  return dir.string() + "/" + std::string(kPackageIdentifier) + ".dat";
}

// Publishing happens here, on first use, and not in OnCreate. Later calls return the published
// object without searching again.
DataManager* DataManager::Instance() {
  if (DataManager* published = instance.Get()) return published;
  Engine* engine = Engine::CurrentOrNull();
  DataManager* found = engine ? engine->FindComponent<DataManager>() : nullptr;
  if (found == nullptr) {
    Log::Error("Cannnot Find Object With datamanager Attached");
    return nullptr;
  }
  instance = found;
  return found;
}

// An empty path means there is no data directory; it is computed again on each call until one is
// found.
const std::string& DataManager::Path() {
  if (path.empty()) path = SavePath();
  return path;
}

void DataManager::KeepInMemory(const PlayerData& data) {
  if (!memory_) Log::Info("progress is kept in memory for this run only");
  memory_ = data;
}

void DataManager::OnCreate() {
  path = SavePath();
  DataManager* published = instance.Get();
  if (published == nullptr) {
    Engine::Current().KeepAcrossScenes(&Owner());
  } else if (&published->Owner() != &Owner()) {
    // A copy from a later scene asks for its owner's removal but still runs CreateSave below,
    // where the check before Mend keeps it from rewriting a readable file.
    Engine::Current().Remove(&Owner());
  }
  CreateSave();
}

void DataManager::CreateSave() {
  const std::string& file = Path();
  const PlayerData fresh = playerData ? *playerData : PlayerData{};
  if (file.empty()) return KeepInMemory(fresh);  // no data directory at all
  if (!DataDirectoryReadOnly().empty()) {
    // Read what is there, change nothing: the player sees what they earned,
    // and this run's progress lives in memory (the player was told so).
    const auto existing = Exists(file) ? ReadSave(file) : Expected<PlayerData>::Fail("no save file");
    // A missing file is normal here and stays silent; only one that is present but unreadable is
    // logged.
    if (!existing && Exists(file)) Log::Error("save file " + file + " cannot be read (" + existing.Error() + ")");
    PlayerData record = existing ? *existing : fresh;
    if (existing && playerData) record = RepairPlayerData(record, *playerData, nullptr);
    return KeepInMemory(record);
  }
  // Comes after the read-only return, since removing files changes the directory.
  savefile::RemoveStaleTemporaries(file);
  if (Exists(file)) {
    const auto existing = ReadSave(file);
    if (existing) {
      // Only the survivor mends: a copy a later scene brings along leaves the file alone.
      DataManager* published = instance.Get();
      if (playerData && (published == nullptr || published == this)) Mend(file, *existing);
      return;
    }
    // Progress the game cannot read is still the player's: keep it for a
    // tool or a later version, and start from the default record.
    const auto aside = savefile::MoveAside(file);
    // The move must succeed before the default record is written to this name, or the write below
    // would replace the only copy of the damaged progress.
    if (!aside) {
      Log::Error("save file " + file + " cannot be read (" + existing.Error() + ") nor moved aside (" +
                 aside.Error() + "); left as it is");
      PostStorageNotice("Your progress cannot be read and cannot be saved: " + file + " is damaged.");
      return KeepInMemory(fresh);
    }
    Log::Error("save file " + file + " cannot be read (" + existing.Error() + "); kept it as " + aside->string() +
               " and wrote the default record");
    PostStorageNotice("Your progress could not be read and was reset. The old file is kept as " + aside->string() +
                      ".");
  }
  std::string error;
  // Reached with no file at this path, either because none existed or because it was just moved
  // aside.
  if (!savefile::WriteAtomically(file, EncodePlayerData(fresh), error)) {
    Log::Error("cannot create save file " + file + ": " + error);
    // Play goes on from the default record rather than from nothing.
    return KeepInMemory(fresh);
  }
  Log::Info("File Created");
}

// Needs `playerData` to be set, which the caller checks. Each repair adds a note, so no notes
// means a sound record and no write; two notes are logged as "first; second".
void DataManager::Mend(const std::string& file, const PlayerData& existing) {
  std::vector<std::string> notes;
  const PlayerData mended = RepairPlayerData(existing, *playerData, &notes);
  if (notes.empty()) return;
  std::string all;
  for (const std::string& n : notes) all += (all.empty() ? "" : "; ") + n;
  std::string error;
  if (!savefile::WriteAtomically(file, EncodePlayerData(mended), error)) {
    Log::Error("save file " + file + " needs mending (" + all + ") but cannot be written: " + error);
    return;
  }
  Log::Error("save file " + file + " mended: " + all);
}

void DataManager::SetSandboxed(bool on) {
  // Switching on twice would otherwise store the sandbox's own record as the one to go back to.
  if (on == sandboxed_) return;
  if (on) {
    beforeSandbox_ = memory_;
    // The sandbox starts from the saved progress, so loads inside it give the same record as
    // before until something is saved.
    if (!memory_) memory_ = Load();
  } else {
    memory_ = std::move(beforeSandbox_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    beforeSandbox_.reset();
  }
  sandboxed_ = on;
}

bool DataManager::Save(const PlayerData& data) {
  if (sandboxed_) {
    memory_ = data;
    return true;
  }
  std::string error;
  if (Path().empty() || !DataDirectoryReadOnly().empty()) {
    KeepInMemory(data);
    return true;
  }
  if (!savefile::WriteAtomically(Path(), EncodePlayerData(data), error)) {
    // `unsaved_` is still false on the first failure only, so a run of failed retries logs and
    // notifies once. A success clears it, and a later failure is reported again.
    if (!unsaved_) {
      Log::Error("cannot save " + Path() + ": " + error + "; the previous save is kept and saving is retried");
      PostStorageNotice("Your progress could not be saved (" + error + "). The game keeps trying.");
    }
    // Loads in this run see what was played, not the older file.
    KeepInMemory(data);
    unsaved_ = true;
    return false;
  }
  if (unsaved_) Log::Info("save file " + Path() + " written after all");
  unsaved_ = false;
  // Without this, Load would go on returning the older record kept from a failed save.
  memory_.reset();
  return true;
}

DataManager::~DataManager() {
  if (unsaved_ && !RetryPendingSave()) {
    Log::Error("the progress of this run could not be saved to " + path + " and is lost as the game ends");
  }
}

bool DataManager::RetryPendingSave() {
  if (!unsaved_ || !memory_) return true;
  // Save takes a reference and assigns or clears `memory_` itself, so it is given a copy that does
  // not change under it.
  const PlayerData waiting = *memory_;
  return Save(waiting);
}

std::optional<PlayerData> DataManager::Load() {
  if (memory_) return memory_;
  const std::string& file = Path();
  if (!Exists(file)) {
    Log::Info("No file is Saved");
    return std::nullopt;
  }
  auto record = ReadSave(file);
  if (!record) {
    Log::Error("cannot load save file " + file + ": " + record.Error());
    return std::nullopt;
  }
  return std::move(*record);
}

}  // namespace hc
