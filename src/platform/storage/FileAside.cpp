#include "platform/storage/FileAside.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace hc {

Expected<std::filesystem::path> MoveAsideUnreadable(const std::filesystem::path& file) {
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = file;
    aside += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
#ifdef RENAME_NOREPLACE  // the browser's C library has no renameat2; one program owns its files there
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return Expected<std::filesystem::path>::Fail(std::string("cannot rename: ") + std::strerror(errno));
#endif
    // A file system without no-replace renames: check, then rename.
    std::error_code ec;
    if (std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec)) continue;
    if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
    return Expected<std::filesystem::path>::Fail(std::string("cannot rename: ") + std::strerror(errno));
  }
  return Expected<std::filesystem::path>::Fail("every name for keeping it aside is taken");
}

}  // namespace hc
