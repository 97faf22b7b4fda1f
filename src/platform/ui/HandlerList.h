#pragma once
// Press and change handlers added and removed at run time. A handler may add
// or remove handlers while the list is being raised; the change applies from
// the next raise on.
#include <functional>
#include <utility>
#include <vector>

namespace hc {

using HandlerId = int;  // 0 is never a valid id

template <class... Args>
class HandlerList {
 public:
  HandlerId Add(std::function<void(Args...)> fn) {
    if (!fn) return 0;
    items_.push_back({++next_, std::move(fn)});
    return next_;
  }
  bool Remove(HandlerId id) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->id == id) {
        items_.erase(it);
        return true;
      }
    return false;
  }
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  void Raise(Args... args) const {
    auto copy = items_;
    for (auto& item : copy) item.fn(args...);
  }

 private:
  struct Item {
    HandlerId id;
    std::function<void(Args...)> fn;
  };
  std::vector<Item> items_;
  HandlerId next_ = 0;
};

}  // namespace hc
