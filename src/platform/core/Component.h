#pragma once
// Components live on scene objects (owned by them). Every component, engine or
// game, gets the same lifecycle hooks:
//   created -> enabled -> start step (the first frame after creation, before its
//   first per-frame step) -> per-frame / physics step / late frame -> disabled
//   -> removed.
// All creation hooks of a loaded scene run before any start step. A component
// on an inactive object is created when the object first becomes active.
#include <string_view>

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
#define HC_COMPONENT(Name)                                  \
 public:                                                    \
  static constexpr std::string_view kTypeName = #Name;      \
  std::string_view TypeName() const override { return kTypeName; }

#include "platform/core/SceneObject.h"

template <class T>
T* hc::Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
