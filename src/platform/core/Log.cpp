#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace hc {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.entries.push_back({level, std::string(line)});
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

std::vector<LogEntry> Log::Entries() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.entries;
}

int Log::Count(std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int n = 0;
  for (const auto& e : s.entries) n += e.line == line ? 1 : 0;
  return n;
}

void Log::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.entries.clear();
}

void Log::SetEcho(bool echo) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

}  // namespace hc
