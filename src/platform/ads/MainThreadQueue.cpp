/*
 * Holds closures under a mutex until the main thread takes them as a batch.
 */
#include "platform/ads/MainThreadQueue.h"

namespace hc {

MainThreadQueue& MainThreadQueue::Global() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(m_);
  work_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(m_);
    batch.swap(work_);
  }
  // Runs without the lock, so a closure may itself Post without deadlock.
  for (auto& w : batch) w();
  return batch.size();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(m_);
  work_.clear();
}

}  // namespace hc
