#pragma once

// The pieces the app calls for progress and stored settings: start-up, type
// registration and the tool commands
//   housecat save dump [FILE]   the save file as JSON (default: the game's own)
//   housecat save check FILE    exit 0 when FILE is a valid save, 1 with the reason
//   housecat save write FILE    writes the record given as JSON on standard input
//   housecat prefs dump         the stored settings as JSON
// Each command returns the process exit status: 0 done, 1 the file is not
// usable, 2 a usage error.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

// Resolves the data directory (`dataDirFlag` is the --data-dir value, empty
// when not given), makes it the process's persistent data path and opens the
// stored settings there. False with `error` only when an explicitly given
// directory is unusable; otherwise problems are logged and play goes on.
bool StartStorage(std::string_view dataDirFlag, std::string& error);

// `args` are the words after "save" / "prefs".
int SaveCommand(const std::vector<std::string>& args, std::string_view dataDirFlag, std::istream& in,
                std::ostream& out, std::ostream& err);
int PrefsCommand(const std::vector<std::string>& args, std::string_view dataDirFlag, std::ostream& out,
                 std::ostream& err);

}  // namespace hc
