/*
 * Reads a save file whole and replaces it by way of a temporary file, using POSIX descriptors. The
 * writer fills a hidden sibling, syncs it and renames it over the target, so whoever opens the
 * name gets the old bytes or the new ones, not a mixture. The writer and the cleaner both take
 * their names from TempPrefix and must agree on the six characters that follow it.
 */
#include "progress/SaveFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/FileAside.h"

namespace hc::savefile {

namespace {

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// "save.dat" gives ".save.dat.tmp-".
std::string TempPrefix(const std::filesystem::path& file) {
  std::string prefix(1, '.');
  prefix.append(file.filename().string()).append(".tmp-");
  return prefix;
}

// Closes on scope exit.
struct Fd {
  // -1 means nothing is owned. A copied Fd would close the same descriptor twice.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Expected<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& file, std::size_t limit) {
  using Result = Expected<std::vector<std::uint8_t>>;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes;
  // the type is checked on the open descriptor, so nothing can swap it after.
  Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (in.fd < 0) return Result::Fail(Errno("cannot open"));
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) return Result::Fail(Errno("cannot stat"));
  if (!S_ISREG(st.st_mode)) return Result::Fail("not a regular file");
  ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  // Checked before the buffer is allocated. With the default limit, 1,048,576 bytes pass and one
  // more is refused.
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    return Result::Fail("the file is " + std::to_string(st.st_size) + " bytes, more than a save can be (" +
                        std::to_string(limit) + ")");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // One read may return less than asked: of 100 bytes, 60 may come first and 40 on the next turn.
  while (got < bytes.size()) {
    const ssize_t n = ::read(in.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Result::Fail(Errno("cannot read"));
    if (n == 0) break;  // shrank while reading
    got += static_cast<std::size_t>(n);
  }
  // Cuts off the zeros left at the end if the file shrank.
  bytes.resize(got);
  return bytes;
}

bool WriteAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error) {
  // A bare file name has an empty parent path. The temporary must share the target's directory
  // because rename cannot cross file systems.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string temp = (dir / (TempPrefix(file) + "XXXXXX")).string();
  // mkstemp overwrites the X's in `temp`, so from here it holds the real name that unlink and
  // rename need.
  Fd out{::mkstemp(temp.data())};
  if (out.fd < 0) {
    error = Errno(("cannot create a temporary file in " + dir.string()).c_str());
    return false;
  }
  auto fail = [&](const char* what) {
    // The message is built first, since unlink may change errno.
    error = Errno(what);
    ::unlink(temp.c_str());
    return false;
  };
  ::fchmod(out.fd, 0644);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<std::size_t>(n);
  }
  // Contents must reach the disk before the rename, or a crash could leave the save's name on an
  // incomplete file.
  if (::fsync(out.fd) != 0) return fail("cannot flush");
  const int fd = out.fd;
  // Ownership is dropped before the explicit close, which is there to report its error; the
  // destructor then cannot close the number again.
  out.fd = -1;
  if (::close(fd) != 0) return fail("cannot close");
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace the save file");
  // The rename itself lives in the directory; without this a power cut may
  // bring back the old name.
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // A failure here is ignored, as the new file is already in place.
  if (d.fd >= 0) ::fsync(d.fd);
  return true;
}

Expected<std::filesystem::path> MoveAside(const std::filesystem::path& file) { return MoveAsideUnreadable(file); }

// Must not run during a WriteAtomically for the same file: it would delete the temporary about to
// be renamed.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string prefix = TempPrefix(file);
  std::error_code ec;
  // If the directory cannot be opened, `ec` takes the error and the loop runs zero times.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 && entry.is_regular_file(ec)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

}  // namespace hc::savefile
