#pragma once
// Value: the one currency in which scene data, template copies, scenario
// commands and control bindings read and write behaviour fields. Field kinds
// are declared in the type registry; a Value carries data of one kind.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/MathTypes.h"

namespace hc {

// A reference not yet resolved: a path of object names from a scene root
// ("Canvas/HUD/Timer") or, inside a template, from the template's root.
struct ObjectPath {
  std::string path;
  friend bool operator==(const ObjectPath&, const ObjectPath&) = default;
};
// A resolved reference to a live object or component.
struct ObjectId {
  Handle handle;
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};
struct ComponentId {
  Handle handle;
  friend bool operator==(const ComponentId&, const ComponentId&) = default;
};
// A packaged asset by path ("Prefabs/MainEnviornment", "Sounds/click").
struct AssetPath {
  std::string path;
  friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

struct Value;
using ValueList = std::vector<Value>;

// A control bound to an operation: `type`.`operation` on `target` (empty target:
// the object holding the binding), with at most one argument.
struct Binding {
  std::string type;
  std::string operation;
  std::shared_ptr<Value> target;  // ObjectPath or ObjectId, or null
  std::shared_ptr<Value> argument;  // null when the operation takes none
};

struct Value {
  using Data = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Quat, Color,
                            ObjectPath, ObjectId, ComponentId, AssetPath, ValueList, Binding>;
  Data data;

  Value() = default;
  template <class T>
    requires std::is_constructible_v<Data, T>
  Value(T v) : data(std::move(v)) {}  // NOLINT: implicit by design
  Value(const char* s) : data(std::string(s)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
  template <class T>
  bool Is() const { return std::holds_alternative<T>(data); }
  template <class T>
  const T* As() const { return std::get_if<T>(&data); }
  // Numbers read as float whether stored as int or float.
  bool AsNumber(double& out) const;
  // A short human form for messages and `print`.
  std::string ToString() const;
};

}  // namespace hc
