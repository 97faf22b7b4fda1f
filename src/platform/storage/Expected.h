#pragma once

#include <optional>
#include <string>
#include <utility>

namespace hc {

// A value or the one message that says why there is none. Storage code never
// throws across its API: a bad file is an everyday event for a game, not an
// exceptional one.
template <class T>
class Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose, reads like a return of T
  static Expected Fail(std::string error) {
    Expected e;
    e.error_ = std::move(error);
    return e;
  }

  explicit operator bool() const { return value_.has_value(); }
  bool HasValue() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Empty when there is a value.
  const std::string& Error() const { return error_; }

 private:
  Expected() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace hc
