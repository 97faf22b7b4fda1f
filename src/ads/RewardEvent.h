#pragma once
// The reward event: callbacks without arguments, added and removed at run
// time. Raising calls those registered at that moment, in the order they were
// added, each once; a callback that adds or removes listeners changes only
// later raises. Main thread only.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace hc {

class RewardEvent {
 public:
  using Id = uint64_t;  // 0 is never handed out
  Id Add(std::function<void()> listener) {
    listeners_.push_back({++next_, std::move(listener)});
    return next_;
  }
  void Remove(Id id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  size_t Count() const { return listeners_.size(); }
  void Raise() const {
    auto now = listeners_;
    for (auto& [id, fn] : now) fn();
  }

 private:
  std::vector<std::pair<Id, std::function<void()>>> listeners_;
  Id next_ = 0;
};

}  // namespace hc
