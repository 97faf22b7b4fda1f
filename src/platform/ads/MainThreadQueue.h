#pragma once
// Hands work from an SDK's thread to the game's main thread: Post from any
// thread, Drain on the main thread once a frame (the ads system does it in the
// input phase). Work posted while draining waits for the next frame, so a
// handler that provokes another event cannot starve the frame.
#include <functional>
#include <mutex>
#include <vector>

namespace hc {

class MainThreadQueue {
 public:
  static MainThreadQueue& Global();
  void Post(std::function<void()> work);
  // Runs what was posted before the call, in posting order; returns how much.
  size_t Drain();
  void Clear();

 private:
  std::mutex m_;
  std::vector<std::function<void()>> work_;
};

}  // namespace hc
