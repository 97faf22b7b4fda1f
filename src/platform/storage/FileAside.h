#pragma once

// Keeping a file the game cannot read out of the way without losing it.

#include <filesystem>

#include "platform/storage/Expected.h"

namespace hc {

// Renames `file` to "<file>.unreadable" (or "-2", "-3", ... when taken), never
// replacing anything; returns the new path.
Expected<std::filesystem::path> MoveAsideUnreadable(const std::filesystem::path& file);

}  // namespace hc
