#pragma once
// Handles are index + generation into one process-wide slot table, checked on
// every look-up; index 0 is the empty handle. A removed object's slot gets a
// new generation, so every old handle to it reads as empty from then on.
#include <cstdint>

namespace hc {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(Handle, Handle) = default;
};

class HandleTable {
 public:
  // Takes a slot for `target`; the handle stays valid until Release.
  static Handle Acquire(void* target);
  static void Release(Handle h);
  // The target, or nullptr when the handle is empty or stale.
  static void* Resolve(Handle h);
};

}  // namespace hc
