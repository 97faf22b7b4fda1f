/*
 * Opens files on condition that they are regular, reads them whole up to a size limit, and escapes
 * control bytes in text. ReadRegularFile gets its descriptor from OpenRegularFile and closes it on
 * every path. Failures come back as a phrase in `why`, which is left alone on success.
 */
#include "platform/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hc {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

// On success the caller owns the descriptor and must close it; on failure nothing stays open.
int OpenRegularFile(const std::filesystem::path& file, int flags, std::string& why) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for its other end,
  // deaf to everything but a signal. A write-only FIFO open without a
  // reader fails with ENXIO instead.
  const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = errno == ENXIO ? "a FIFO, not a regular file" : std::strerror(errno);
    return -1;
  }
  // Asking the open descriptor, not the path, means the answer holds for the very file that will
  // be used, even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = std::string(KindOf(st.st_mode)) + ", not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadRegularFile(const std::filesystem::path& file, std::size_t limit, std::string& text, std::string& why) {
  const int fd = OpenRegularFile(file, O_RDONLY, why);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    why = "the file is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(limit) + " allowed";
    ::close(fd);
    return false;
  }
  // Read up to one byte past the limit: a file that grows while read is
  // still refused rather than read without end.
  text.assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  char extra = 0;
  for (;;) {
    // Once the expected size is filled, reads go into `extra`, one byte at a time, to find the
    // real end.
    char* at = got < text.size() ? text.data() + got : &extra;
    const std::size_t room = got < text.size() ? text.size() - got : 1;
    const ssize_t n = ::read(fd, at, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("a read failed: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (got >= text.size()) {
      // With a limit of 10 and 10 bytes held, an eleventh gives 10 + 1 > 10 and is refused; below
      // the limit it is appended and reading goes on.
      if (text.size() + 1 > limit) {
        why = "the file grew past " + std::to_string(limit) + " bytes while it was read";
        ::close(fd);
        return false;
      }
      text.push_back(extra);
      got = text.size();
      continue;
    }
    got += static_cast<std::size_t>(n);
  }
  // Drops the zero padding left when the file shrank after its size was taken.
  text.resize(got);
  ::close(fd);
  return true;
}

std::string EscapeControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would compare as below 0x20, and UTF-8 text would
    // be escaped.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // Byte 0x1B gives digits 1 and b, so it is written as \x1b.
      out += hex[u >> 4];
      out += hex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace hc
