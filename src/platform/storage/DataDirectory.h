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

// The process-wide directory, set by the app (or a test) at start-up; empty
// when there is none, and then progress lives in memory only.
void SetPersistentDataPath(std::filesystem::path directory);
// The directory set above; when nothing was set, resolves it from the
// environment on first use (empty, and logged, when that fails).
const std::filesystem::path& PersistentDataPath();

}  // namespace hc
