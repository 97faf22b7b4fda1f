#pragma once
// State hooks: small game objects placed on animation states in the
// controller data by type name ("hooks": [{"type": "AnimalActionSMB", ...}]).
// Each animator gets its own instances, created when it binds its controller;
// only types registered here can be created, so data cannot conjure code.
//
//   struct MeowSound : StateHook {
//     static constexpr std::string_view kTypeName = "MeowSound";
//     std::shared_ptr<const AudioClip> clip;
//     static void Describe(StateHookBuilder<MeowSound>& b) { b.Field("clip", &MeowSound::clip); }
//     void OnStateEnter(Animator& a, const AnimatorStateInfo&) override { ... }
//   };
//   StateHookRegistry::Global().Add<MeowSound>();
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace hc {

class Animator;

// The state a hook is told about.
struct AnimatorStateInfo {
  std::string_view name;
  float normalizedTime = 0;  // cumulative over loops
  float length = 0;          // seconds per loop
};

class StateHook {
 public:
  virtual ~StateHook() = default;
  // When the state starts playing (a cross-fade into it begins).
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
  // Every animation step while the state plays.
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
  // When the state stops playing (a cross-fade out of it ends).
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

struct StateHookField {
  std::string name;
  FieldType type;
  // Empty on success, otherwise why the value does not fit.
  std::function<std::string(StateHook*, const Value&)> set;
};

struct StateHookType {
  std::string name;
  std::function<std::unique_ptr<StateHook>()> create;
  std::vector<StateHookField> fields;
};

template <class T>
class StateHookBuilder {
 public:
  explicit StateHookBuilder(StateHookType& type) : type_(type) {}
  template <class F, class C>
  StateHookBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    StateHookField f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::Type();
    f.set = [member](StateHook* h, const Value& v) { return FieldTraits<F>::FromValue(v, static_cast<T*>(h)->*member); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  StateHookType& type_;
};

class StateHookRegistry {
 public:
  static StateHookRegistry& Global();

  // Registers T under T::kTypeName (calls T::Describe(StateHookBuilder<T>&)
  // when T declares it). A second registration replaces the first.
  template <class T>
  void Add() {
    StateHookType type;
    type.name = std::string(T::kTypeName);
    type.create = [] { return std::unique_ptr<StateHook>(new T()); };
    if constexpr (requires(StateHookBuilder<T>& b) { T::Describe(b); }) {
      StateHookBuilder<T> b(type);
      T::Describe(b);
    }
    types_[type.name] = std::move(type);
  }

  const StateHookType* Find(std::string_view name) const;
  // A new hook with `fields` set from data; nullptr with `error` naming the
  // offending field when the type is unknown or a value does not fit.
  std::unique_ptr<StateHook> Create(std::string_view type, const std::vector<std::pair<std::string, Value>>& fields,
                                    std::string& error) const;

 private:
  std::map<std::string, StateHookType, std::less<>> types_;
};

// Gives a loosely typed data value the kind a field expects: strings become
// asset paths for asset fields, lists of numbers become vectors or colours.
Value CoerceToField(const FieldType& type, const Value& v);

}  // namespace hc
