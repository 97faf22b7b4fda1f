#include "platform/storage/StorageNotices.h"

#include <algorithm>
#include <utility>

namespace hc {

namespace {
struct Notices {
  std::vector<std::string> pending;
  std::vector<std::string> posted;  // every line of this run, for the once-only rule
};
Notices& State() {
  static Notices notices;
  return notices;
}
}  // namespace

void PostStorageNotice(std::string line) {
  Notices& n = State();
  if (std::find(n.posted.begin(), n.posted.end(), line) != n.posted.end()) return;
  n.posted.push_back(line);
  n.pending.push_back(std::move(line));
}

std::vector<std::string> TakeStorageNotices() { return std::exchange(State().pending, {}); }

}  // namespace hc
