#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/core/SafeFile.h"

namespace hc {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
  std::FILE* file = nullptr;
  std::filesystem::path path;
  std::uintmax_t maxBytes = 0;
  std::uintmax_t written = 0;  // bytes in the current file
  std::size_t unfiled = 0;     // entries from here on have not been in any file yet
};

constexpr std::size_t kKeptLines = 16384;

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

std::filesystem::path Aside(const std::filesystem::path& p) {
  std::filesystem::path a = p;
  a += ".1";
  return a;
}

// Only a regular file: a FIFO in its place would block the open (and every
// line after it), a device would take the lines anywhere.
std::FILE* OpenLogFile(const std::filesystem::path& path, int flags, const char* mode, std::string& why) {
  const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | flags, why);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

// Moves a full file aside and starts a fresh one (lock held).
void Rotate(LogState& s) {
  if (s.file) std::fclose(s.file);
  std::error_code ec;
  std::filesystem::rename(s.path, Aside(s.path), ec);
  std::string why;
  s.file = OpenLogFile(s.path, O_TRUNC, "w", why);
  s.written = 0;
}

void WriteToFile(LogState& s, LogLevel level, std::string_view line) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string text = std::string(stamp) + " " + LevelWord(level) + " ";
  // A line may quote a file's bytes: a newline in it must not forge a line.
  text.append(EscapeControlBytes(line.substr(0, static_cast<size_t>(std::min<std::uintmax_t>(line.size(), s.maxBytes / 2)))));
  text += '\n';
  if (s.written + text.size() > s.maxBytes) Rotate(s);
  if (!s.file) return;
  std::fwrite(text.data(), 1, text.size(), s.file);
  // Lines are few; each reaches the disk at once, so a crash keeps them.
  std::fflush(s.file);
  s.written += text.size();
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The kept lines are for tests and scenarios; a long session keeps the
  // newest only, so memory does not grow with every level played.
  if (s.entries.size() >= 2 * kKeptLines) {
    s.entries.erase(s.entries.begin(), s.entries.begin() + kKeptLines);
    s.unfiled = s.unfiled > kKeptLines ? s.unfiled - kKeptLines : 0;
  }
  s.entries.push_back({level, std::string(line)});
  if (s.echo && level >= s.echoLevel) {
    // Quoted bytes never reach the terminal as control codes.
    const std::string shown = EscapeControlBytes(line);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    WriteToFile(s, level, line);
    s.unfiled = s.entries.size();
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
  s.unfiled = 0;
}

void Log::SetEcho(bool echo) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
  // Turning echo on or off also drops a threshold set earlier by SetEchoLevel.
  s.echoLevel = LogLevel::Info;
}

void Log::SetEchoLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = true;
  s.echoLevel = level;
}

bool Log::Echoes(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.echo && level >= s.echoLevel;
}

bool Log::OpenFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string* error) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path = file;
  s.maxBytes = std::max<std::uintmax_t>(maxBytes, 4096);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  s.written = ec ? 0 : size;
  std::string why;
  if (s.written >= s.maxBytes) {
    Rotate(s);
  } else {
    s.file = OpenLogFile(file, O_APPEND, "a", why);
  }
  if (!s.file) {
    if (error) *error = "cannot open the log file " + file.string() + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  // What start-up said before there was a file (the storage's own findings
  // among it) belongs at the top of the first one.
  for (; s.unfiled < s.entries.size(); ++s.unfiled) WriteToFile(s, s.entries[s.unfiled].level, s.entries[s.unfiled].line);
  return true;
}

void Log::CloseFile() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

}  // namespace hc
