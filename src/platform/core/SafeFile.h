#pragma once

// Opening files that come from outside the program (the data directory, the
// assets, a file named on the command line) so that none of them can hang
// the game or make it read without end: a FIFO or a device would block the
// open or never end, a directory reads as nothing. Only a regular file is
// taken; the kind is checked on the open descriptor, so nothing can swap it
// between the check and the read.

#include <cstddef>
#include <filesystem>
#include <string>

namespace hc {

// Opens `file` with `flags` (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT, ...),
// without blocking, and gives back a blocking descriptor of a regular file;
// -1 with `why` ("a FIFO, not a regular file", "No such file or directory")
// otherwise. The caller closes it.
int OpenRegularFile(const std::filesystem::path& file, int flags, std::string& why);

// The whole of a regular file into `text`, refused past `limit` bytes with
// `why` saying so ("the file is 3000000 bytes, more than 1048576 allowed").
bool ReadRegularFile(const std::filesystem::path& file, std::size_t limit, std::string& text, std::string& why);

// `text` with every control byte (and DEL) shown as \xNN, so a line quoting a
// file's bytes can neither move the terminal's cursor nor forge a log line.
std::string EscapeControlBytes(std::string_view text);

}  // namespace hc
