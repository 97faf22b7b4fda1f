#pragma once
// The engine log: plain lines exactly as the game writes them. Every line is
// kept in memory so tests and scenarios can ask what was written; lines at or
// above the echo level go to standard error (the app shows warnings and
// errors, all with --verbose), and every line goes to the log file when one
// is open. Safe to call from any thread (ad SDK threads log too).
//
// The file is kept to a bounded size: when a line would take it past its
// limit it is moved aside as FILE.1 (replacing the older one) and a fresh
// file begins, so a long session or a noisy fault never fills the disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string line;
};

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // A copy of every line kept since the start or the last Clear() (the
  // newest sixteen thousand or more of them).
  static std::vector<LogEntry> Entries();
  // How many kept lines equal `line` exactly.
  static int Count(std::string_view line);
  static void Clear();
  // Whether lines are echoed to standard error (on by default): on echoes
  // every level, off none.
  static void SetEcho(bool echo);
  // Lines of this level and above are echoed; the others are still kept.
  static void SetEchoLevel(LogLevel level);
  // Whether a line of `level` reaches standard error now (a backend that
  // would let a library print there asks before it does).
  static bool Echoes(LogLevel level);

  // Appends every later line to `file` (created when missing), each stamped
  // with the wall-clock time and its level, keeping the file under
  // `maxBytes` (at least 4 KiB). False with `error` set when it cannot be
  // opened; the log goes on without a file then.
  static bool OpenFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string* error = nullptr);
  static void CloseFile();
};

}  // namespace hc
