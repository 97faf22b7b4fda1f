#pragma once
// Ref<T>: a generation-checked handle to a scene object or component. It reads
// as empty once its target has been removed (removal takes effect at the end of
// the frame), so a stale reference can never dangle.
#include <cstddef>
#include <type_traits>

#include "platform/core/Handle.h"

namespace hc {

class Component;
class SceneObject;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* target) : handle_(target ? target->GetHandle() : Handle{}) {}  // NOLINT
  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

  // The target, or nullptr when empty or removed.
  T* Get() const {
    void* p = HandleTable::Resolve(handle_);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return dynamic_cast<T*>(static_cast<Component*>(p));
    } else {
      return static_cast<T*>(p);
    }
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  Handle GetHandle() const { return handle_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

 private:
  Handle handle_;
};

}  // namespace hc
