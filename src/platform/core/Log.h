#pragma once
// The engine log: plain lines exactly as the game writes them. Every line goes
// to standard error and is kept in memory so tests and scenarios can ask what
// was written. Safe to call from any thread (ad SDK threads log too).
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

  // A copy of every line kept since the start or the last Clear().
  static std::vector<LogEntry> Entries();
  // How many kept lines equal `line` exactly.
  static int Count(std::string_view line);
  static void Clear();
  // Whether lines are echoed to standard error (on by default).
  static void SetEcho(bool echo);
};

}  // namespace hc
