/*
 * Supplies the parts of coroutine sequences that need the engine or the log. A wait is only a
 * description: the awaiting sequence stores it in its own promise, to be tested later. Awaiting
 * another sequence hands that one to the engine and leaves the parent waiting on its done flag.
 */
#include "platform/core/Sequence.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hc {

void Sequence::promise_type::unhandled_exception() {
  // A throwing sequence ends; the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("sequence stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("sequence stopped by an exception");
  }
}

void Sequence::await_suspend(std::coroutine_handle<promise_type> parent) {
  // Taken before the move below empties h_. The flag is shared, so the parent's wait can still
  // read it after the child's frame is destroyed.
  auto flag = h_.promise().doneFlag;
  Engine& e = Engine::Current();
  // The child belongs to the same owner as its parent, so it ends with it.
  e.StartSequence(*static_cast<Component*>(HandleTable::Resolve(parent.promise().owner)), std::move(*this));
  SequenceWait w;
  w.kind = SequenceWait::Kind::Child;
  w.until = [flag] { return *flag; };
  parent.promise().wait = std::move(w);
}

WaitAwaiter Wait(float seconds) { return {{SequenceWait::Kind::Scaled, seconds}}; }
WaitAwaiter WaitUnscaled(float seconds) { return {{SequenceWait::Kind::Unscaled, seconds}}; }
WaitAwaiter NextFrame() {
  SequenceWait w;
  w.kind = SequenceWait::Kind::Frame;
  w.frame = Engine::Current().TimeData().frameCount;
  return {std::move(w)};
}
WaitAwaiter Until(std::function<bool()> pred) {
  SequenceWait w;
  w.kind = SequenceWait::Kind::Until;
  w.until = std::move(pred);
  return {std::move(w)};
}

}  // namespace hc
