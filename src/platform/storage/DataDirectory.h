#pragma once

// The persistent data directory: where the save file and the stored settings
// live. The app resolves it once at start-up; everything else asks
// PersistentDataPath().

#include <filesystem>
#include <string_view>

#include "platform/storage/Expected.h"

namespace hc {

// Picks the directory, first match wins: `dataDirFlag` (the --data-dir value,
// empty when not given), $HOUSECAT_DATA_DIR, $XDG_DATA_HOME/housecat,
// $HOME/.local/share/housecat. Creates it (and its parents) when missing.
// Fails when none of these can be formed or the directory cannot be created.
Expected<std::filesystem::path> ResolveDataDirectory(std::string_view dataDirFlag = {});

// `dir` when a file can be made in it, else why not ("... is not writable (...)").
Expected<std::filesystem::path> CheckWritable(const std::filesystem::path& dir);

// Where `name` in `dir` may be opened: the path itself, or, when it is a
// symbolic link, where the link leads as long as that is inside `dir` (a
// link anywhere else, dangling or not, would send the game's writes there).
// Fails with "... is a symbolic link leading outside the data directory (to X)".
Expected<std::filesystem::path> PathInside(const std::filesystem::path& dir, const std::filesystem::path& name);

// Takes the data directory for this process (a lock on "<dir>/.housecat.lock"
// that the system drops when the process ends, however it ends). Fails with
// the reason when another running copy of the game holds it. Taking the same
// directory again is a no-op; another directory releases the first.
Expected<std::filesystem::path> LockDataDirectory(const std::filesystem::path& dir);
void UnlockDataDirectory();

// Set at start-up when the data directory can be read but not written (or
// another copy of the game has it): what is there is read, nothing is
// written, created or moved. Empty when the directory is the game's to write.
void SetDataDirectoryReadOnly(std::string why);
const std::string& DataDirectoryReadOnly();

// The process-wide directory, set by the app (or a test) at start-up; empty
// when there is none, and then progress lives in memory only.
void SetPersistentDataPath(std::filesystem::path directory);
// The directory set above; when nothing was set, resolves it from the
// environment on first use (empty, and logged, when that fails).
const std::filesystem::path& PersistentDataPath();

}  // namespace hc
