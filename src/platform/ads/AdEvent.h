#pragma once
// An SDK event: a list of callbacks that the simulated ad service raises from
// its own thread. Adding and removing may happen on any thread; Raise calls
// the callbacks registered when it started, in the order they were added,
// outside the lock (so a callback may add or remove callbacks).
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace hc {

template <class... Args>
class AdEvent {
 public:
  using Callback = std::function<void(Args...)>;
  using Id = uint64_t;  // 0 is never handed out

  Id Add(Callback cb) {
    std::lock_guard lock(m_);
    list_.push_back({++next_, std::move(cb)});
    return next_;
  }
  void Remove(Id id) {
    std::lock_guard lock(m_);
    std::erase_if(list_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() {
    std::lock_guard lock(m_);
    list_.clear();
  }
  size_t Count() const {
    std::lock_guard lock(m_);
    return list_.size();
  }
  void Raise(Args... args) const {
    std::vector<Entry> copy;
    {
      std::lock_guard lock(m_);
      copy = list_;
    }
    for (auto& e : copy) e.cb(args...);
  }

 private:
  struct Entry {
    Id id;
    Callback cb;
  };
  mutable std::mutex m_;
  std::vector<Entry> list_;
  Id next_ = 0;
};

}  // namespace hc
