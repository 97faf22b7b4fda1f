#pragma once
// Delayed sequences are C++20 coroutines owned by a behaviour:
//
//   Sequence Blink() { co_await Wait(0.5f); Show(); co_await NextFrame(); ... }
//   StartSequence(Blink());
//
// A sequence runs at once up to its first wait, then resumes in the frame
// loop's "delayed sequences" phase. Waits in scaled game time stand still at
// time scale 0. A sequence ends with its object (removed or hidden) or when
// its owner stops it.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Handle.h"

namespace hc {

struct SequenceWait {
  enum class Kind { None, Scaled, Unscaled, Frame, Until, Child };
  Kind kind = Kind::None;
  double remaining = 0;           // seconds, for Scaled and Unscaled
  int64_t frame = 0;              // for Frame: resume on a later frame than this
  std::function<bool()> until;    // for Until and Child
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    hc::Handle owner;  // the component the sequence belongs to
    bool done = false;
    std::shared_ptr<bool> doneFlag = std::make_shared<bool>(false);
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      *doneFlag = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  ~Sequence() { Reset(); }

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a sequence runs it as a child; the parent goes on when it ends.
  bool await_ready() const noexcept { return !h_; }
  void await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitAwaiter {
  SequenceWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

// Seconds of scaled game time.
WaitAwaiter Wait(float seconds);
// Seconds of real frame time (runs while paused).
WaitAwaiter WaitUnscaled(float seconds);
// Until the next frame.
WaitAwaiter NextFrame();
// Until `pred` holds, tested once a frame.
WaitAwaiter Until(std::function<bool()> pred);

// Identifies a running sequence so its owner can stop it.
struct SequenceId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace hc
