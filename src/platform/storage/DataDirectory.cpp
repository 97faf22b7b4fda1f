#include "platform/storage/DataDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"

namespace hc {

namespace {

std::filesystem::path FromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

std::optional<std::filesystem::path>& Current() {
  static std::optional<std::filesystem::path> current;
  return current;
}

}  // namespace

Expected<std::filesystem::path> ResolveDataDirectory(std::string_view dataDirFlag) {
  std::filesystem::path dir(dataDirFlag);
  if (dir.empty()) dir = FromEnv("HOUSECAT_DATA_DIR");
  // An XDG base directory must be absolute to count; a relative one is ignored.
  if (const auto xdg = FromEnv("XDG_DATA_HOME"); dir.empty() && xdg.is_absolute()) dir = xdg / "housecat";
  if (const auto home = FromEnv("HOME"); dir.empty() && !home.empty()) dir = home / ".local" / "share" / "housecat";
  if (dir.empty()) {
    return Expected<std::filesystem::path>::Fail(
        "no data directory: give --data-dir or set HOUSECAT_DATA_DIR, XDG_DATA_HOME or HOME");
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    return Expected<std::filesystem::path>::Fail("cannot create data directory " + dir.string() + ": " +
                                                 (ec ? ec.message() : std::string("not a directory")));
  }
  return dir;
}

void SetPersistentDataPath(std::filesystem::path directory) { Current() = std::move(directory); }

Expected<std::filesystem::path> CheckWritable(const std::filesystem::path& dir) {
  // Permission bits do not tell (root ignores them, a read-only mount does
  // not): make a file and take it away again.
  std::string probe = (dir / ".housecat-probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    return Expected<std::filesystem::path>::Fail(dir.string() + " is not writable (" + std::strerror(errno) + ")");
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return dir;
}

const std::filesystem::path& PersistentDataPath() {
  auto& current = Current();
  if (!current) {
    auto resolved = ResolveDataDirectory();
    if (resolved) {
      current = *resolved;
    } else {
      // No place for progress: callers keep it in memory. Never a shared
      // temporary directory, which other users see and a reboot clears.
      current = std::filesystem::path();
      Log::Error(resolved.Error() + "; progress is kept for this run only");
    }
  }
  return *current;
}

}  // namespace hc
