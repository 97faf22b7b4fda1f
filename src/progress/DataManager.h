#pragma once

// Owns the save file: computes its path, writes the default record when there
// is no file, saves a record and loads it back. One DataManager survives scene
// loads; later copies remove themselves once the instance is published.
//
// Beyond the plain steps, a save never leaves a half-written file (it replaces
// the old one in one step), a file that exists but cannot be read is kept
// aside under a name saying so, never overwritten in place, and a readable
// record with missing entries or values out of range is mended from the
// default record, keeping what the player earned.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "progress/PlayerData.h"

namespace hc {

class DataManager : public Behaviour {
  HC_COMPONENT(DataManager)
 public:
  // The published single instance; empty until Instance() is first used.
  static Ref<DataManager> instance;
  // The default record, set in the scene data (an asset of kind PlayerData);
  // written to the file only when no readable file exists. Empty reads as a
  // record with two empty lists.
  std::shared_ptr<const PlayerData> playerData;
  // Full path of the save file, computed when the object is created.
  std::string path;

  // The published instance; when none, finds an active DataManager in the
  // loaded scenes and publishes it. Null (and logged) when there is none.
  static DataManager* Instance();
  // Where the save file lives: the persistent data directory, "/", the
  // package identifier, ".dat".
  static std::string SavePath();

  void CreateSave();
  // Replaces the file with `data`. A failure keeps the old file, keeps `data`
  // in memory for the run, tells the player once and is retried
  // (RetryPendingSave); false then. In a read-only data directory `data` lives
  // in memory only (true: nothing more will come of trying).
  bool Save(const PlayerData& data);
  // Writes a record a failed save left waiting; true when nothing waits.
  bool RetryPendingSave();
  // The saved record (the one kept in memory when files cannot be written);
  // none (and logged) when there is no file or it cannot be read.
  std::optional<PlayerData> Load();
  // While on, saves stay in memory and loads read them back, so nothing
  // reaches the file (a replay plays); off again forgets them.
  void SetSandboxed(bool on);

  void OnCreate() override;
  // A record a failed save left waiting gets one last try; what is lost is said.
  ~DataManager() override;
  static void Describe(TypeBuilder<DataManager>& t);

 private:
  const std::string& Path();
  // Rewrites a readable file whose record is not sound (see PlayerDataRepair.h).
  void Mend(const std::string& file, const PlayerData& existing);
  // Where no file can be written, the record lives here for the run.
  void KeepInMemory(const PlayerData& data);

  std::optional<PlayerData> memory_;
  bool unsaved_ = false;  // memory_ holds a record a failed write left waiting
  bool sandboxed_ = false;
  std::optional<PlayerData> beforeSandbox_;
};

}  // namespace hc
