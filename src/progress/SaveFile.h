#pragma once

// File steps the save file needs and a plain write does not give: a save
// replaces the old file in one step or not at all, and a file the game cannot
// read is kept aside rather than overwritten.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/Expected.h"

namespace hc::savefile {

// The whole file, refused past `limit` bytes (nothing the game writes comes
// close; a huge file is not worth reading into memory).
Expected<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& file, std::size_t limit = 1u << 20);

// Writes a temporary file next to `file`, flushes it to disk, renames it over
// `file` and flushes the directory. On failure `file` is as it was, the
// temporary is gone, and `error` says what failed.
bool WriteAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error);

// Renames `file` to "<file>.unreadable" (or "-2", "-3", ... when taken), never
// replacing anything; returns the new path.
Expected<std::filesystem::path> MoveAside(const std::filesystem::path& file);

// Temporaries a killed process left behind by WriteAtomically for `file`.
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace hc::savefile
