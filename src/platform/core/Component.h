#pragma once
// Components live on scene objects (owned by them). Every component, engine or
// game, gets the same lifecycle hooks:
//   created -> enabled -> start step (the first frame after creation, before its
//   first per-frame step) -> per-frame / physics step / late frame -> disabled
//   -> removed.
// All creation hooks of a loaded scene run before any start step. A component
// on an inactive object is created when the object first becomes active.
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Contact.h"
#include "platform/core/Handle.h"

namespace hc {

class SceneObject;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The registered type name (`HC_COMPONENT` provides it).
  virtual std::string_view TypeName() const = 0;

  SceneObject& Owner() const { return *owner_; }
  Handle GetHandle() const { return handle_; }

  bool IsEnabled() const { return enabled_; }
  // Raises the enable/disable hook when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // True once Remove was asked for; the component lives until the frame ends.
  bool IsRemoving() const { return removing_; }

  template <class T>
  T* GetComponent() const;

  // Lifecycle hooks, called by the engine only.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnGui() {}
  virtual void OnDisable() {}
  virtual void OnRemove() {}
  // Which of the per-frame hooks the component's class overrides, so the
  // frame loop walks only the components that do something there.
  // `HC_COMPONENT` works it out at compile time; `type` says for which class,
  // and a component of any other class (a subclass without the macro) gets
  // every hook called.
  enum Hook : uint8_t { kHookPhysicsStep = 1, kHookFrame = 2, kHookLateFrame = 4, kHookGui = 8, kAllHooks = 15 };
  struct HookInfo {
    const std::type_info* type = nullptr;
    uint8_t mask = kAllHooks;
  };
  virtual HookInfo Hooks() const { return {}; }
  template <bool physics, bool frame, bool late, bool gui>
  static constexpr uint8_t HookMask() {
    return (physics ? kHookPhysicsStep : 0) | (frame ? kHookFrame : 0) | (late ? kHookLateFrame : 0) |
           (gui ? kHookGui : 0);
  }
  // Solid contacts and trigger volumes, from the physics step.
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void OnContactEnd(const Contact&) {}
  virtual void OnTriggerEnter(SceneObject&) {}
  virtual void OnTriggerStay(SceneObject&) {}
  virtual void OnTriggerExit(SceneObject&) {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  Handle handle_;
  bool enabled_ = true;
  bool created_ = false;    // creation hook ran
  bool enableRan_ = false;  // last enable hook not yet matched by a disable
  bool started_ = false;
  bool removing_ = false;
};

}  // namespace hc

// Declares the registered type name of a component class.
#define HC_COMPONENT(Name)                                                                            \
 public:                                                                                              \
  static constexpr std::string_view kTypeName = #Name;                                                \
  std::string_view TypeName() const override { return kTypeName; }                                    \
  ::hc::Component::HookInfo Hooks() const override {                                                  \
    using Base_ = void (::hc::Component::*)();                                                        \
    return {&typeid(Name),                                                                            \
            ::hc::Component::HookMask<!std::is_same_v<decltype(&Name::OnPhysicsStep), Base_>,         \
                                      !std::is_same_v<decltype(&Name::OnFrame), Base_>,               \
                                      !std::is_same_v<decltype(&Name::OnLateFrame), Base_>,           \
                                      !std::is_same_v<decltype(&Name::OnGui), Base_>>()};             \
  }

#include "platform/core/SceneObject.h"

template <class T>
T* hc::Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
