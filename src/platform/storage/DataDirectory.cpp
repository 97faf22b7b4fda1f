#include "platform/storage/DataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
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

std::string& ReadOnlyWhy() {
  static std::string why;
  return why;
}

struct DirectoryLock {
  int fd = -1;
  std::filesystem::path dir;
};
DirectoryLock& HeldLock() {
  static DirectoryLock lock;
  return lock;
}

// Lexically inside: `p` is `dir` or below it (both absolute and normal).
bool Within(const std::filesystem::path& dir, const std::filesystem::path& p) {
  auto d = dir.begin();
  auto q = p.begin();
  for (; d != dir.end(); ++d, ++q) {
    if (d->empty()) continue;  // a trailing separator
    if (q == p.end() || *d != *q) return false;
  }
  return true;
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

Expected<std::filesystem::path> PathInside(const std::filesystem::path& dir, const std::filesystem::path& name) {
  using Result = Expected<std::filesystem::path>;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
  if (ec) return Result::Fail("cannot resolve " + dir.string() + ": " + ec.message());
  std::filesystem::path at = base / name;
  // Link by link, so a dangling link is judged by where it would lead.
  for (int hops = 0; std::filesystem::is_symlink(at, ec); ++hops) {
    if (hops == 40) return Result::Fail((dir / name).string() + " is a loop of symbolic links");
    const auto target = std::filesystem::read_symlink(at, ec);
    if (ec) return Result::Fail("cannot read the link " + at.string() + ": " + ec.message());
    at = (target.is_absolute() ? target : at.parent_path() / target).lexically_normal();
    at = std::filesystem::weakly_canonical(at.parent_path(), ec) / at.filename();
  }
  at = at.lexically_normal();
  if (!Within(base, at.parent_path())) {
    return Result::Fail((dir / name).string() + " is a symbolic link leading outside the data directory (to " +
                        at.string() + ")");
  }
  return at;
}

Expected<std::filesystem::path> LockDataDirectory(const std::filesystem::path& dir) {
  using Result = Expected<std::filesystem::path>;
  DirectoryLock& held = HeldLock();
  std::error_code ec;
  if (held.fd >= 0 && std::filesystem::equivalent(held.dir, dir, ec)) return dir;
  UnlockDataDirectory();
  // O_NOFOLLOW and no blocking: the lock file is ours, never a link or a FIFO.
  const int fd = ::open((dir / ".housecat.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return Result::Fail("cannot make " + (dir / ".housecat.lock").string() + " (" + std::strerror(errno) + ")");
  // flock belongs to this open file, not to the process: a second copy, or
  // a second open in this one, is refused alike, and a killed copy lets go.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::Fail("another copy of the game is using " + dir.string());
    return Result::Fail("cannot lock " + (dir / ".housecat.lock").string() + " (" + std::strerror(err) + ")");
  }
  held.fd = fd;
  held.dir = dir;
  return dir;
}

void UnlockDataDirectory() {
  DirectoryLock& held = HeldLock();
  if (held.fd >= 0) ::close(held.fd);
  held.fd = -1;
  held.dir.clear();
}

void SetDataDirectoryReadOnly(std::string why) { ReadOnlyWhy() = std::move(why); }
const std::string& DataDirectoryReadOnly() { return ReadOnlyWhy(); }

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
