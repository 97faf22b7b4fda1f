#pragma once
// The type registry: every component type declares its fields and its bindable
// operations here, once. Scene data sets fields through it, template copies
// copy fields through it, scenario commands read and write fields and call
// operations through it, and control bindings call operations through it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace hc {

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, Object, Component, Asset, List, Call };

struct FieldType {
  FieldKind kind = FieldKind::Int;
  std::string refType;                   // component type (Component), asset kind (Asset)
  std::shared_ptr<FieldType> element;   // for List
  std::string Describe() const;          // "a number", "a list of object references", ...
};

struct FieldInfo {
  std::string name;
  FieldType type;
  bool isStatic = false;
  std::function<Value(const Component*)> get;
  // Returns an empty string on success, otherwise why the value does not fit.
  std::function<std::string(Component*, const Value&)> set;
};

enum class ArgKind { None, Int, Float, String, Bool, Object };

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isStatic = false;
  std::function<void(Component*, const Value&)> call;
};

struct TypeInfo {
  std::string name;
  std::string base;  // registered base type, empty for none
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // Registers T (calls T::Describe(TypeBuilder<T>&) when T declares it).
  template <class T, class Base = void>
  void Add();

  const TypeInfo* Find(std::string_view name) const;
  // Walks the base chain.
  const FieldInfo* FindField(std::string_view type, std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view type, std::string_view op) const;
  bool IsA(std::string_view type, std::string_view ancestor) const;
  // Every field of `type`, base types' first.
  std::vector<const FieldInfo*> AllFields(std::string_view type) const;
  std::unique_ptr<Component> Create(std::string_view type) const;
  std::vector<std::string> TypeNames() const;

  TypeInfo& Emplace(std::string name);

 private:
  std::map<std::string, TypeInfo, std::less<>> types_;
};

// ---- conversions between C++ field types and Values ------------------------

std::string KindMismatch(const FieldType& want, const Value& got);

template <class T, class Enable = void>
struct FieldTraits;

#define HC_SIMPLE_TRAITS(CppType, Kind, Stored)                                              \
  template <>                                                                                \
  struct FieldTraits<CppType> {                                                              \
    static FieldType Type() { return {FieldKind::Kind}; }                                    \
    static Value ToValue(const CppType& v) { return Value(Stored(v)); }                      \
    static std::string FromValue(const Value& v, CppType& out) {                             \
      if (auto* p = v.As<Stored>()) { out = static_cast<CppType>(*p); return {}; }           \
      return KindMismatch(Type(), v);                                                         \
    }                                                                                        \
  };
HC_SIMPLE_TRAITS(bool, Bool, bool)
HC_SIMPLE_TRAITS(std::string, String, std::string)
HC_SIMPLE_TRAITS(Vec2, Vec2, Vec2)
HC_SIMPLE_TRAITS(Vec3, Vec3, Vec3)
HC_SIMPLE_TRAITS(Vec4, Vec4, Vec4)
HC_SIMPLE_TRAITS(Quat, Quat, Quat)
HC_SIMPLE_TRAITS(Color, Color, Color)
#undef HC_SIMPLE_TRAITS

template <>
struct FieldTraits<int> {
  static FieldType Type() { return {FieldKind::Int}; }
  static Value ToValue(int v) { return Value(v); }
  static std::string FromValue(const Value& v, int& out) {
    if (auto* p = v.As<int>()) { out = *p; return {}; }
    return KindMismatch(Type(), v);
  }
};
template <>
struct FieldTraits<float> {
  static FieldType Type() { return {FieldKind::Float}; }
  static Value ToValue(float v) { return Value(v); }
  static std::string FromValue(const Value& v, float& out) {
    double d;
    if ((v.Is<int>() || v.Is<float>()) && v.AsNumber(d)) { out = static_cast<float>(d); return {}; }
    return KindMismatch(Type(), v);
  }
};
template <>
struct FieldTraits<double> {
  static FieldType Type() { return {FieldKind::Float}; }
  static Value ToValue(double v) { return Value(static_cast<float>(v)); }
  static std::string FromValue(const Value& v, double& out) {
    if ((v.Is<int>() || v.Is<float>()) && v.AsNumber(out)) return {};
    return KindMismatch(Type(), v);
  }
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType Type() { return {FieldKind::Int}; }
  static Value ToValue(E v) { return Value(static_cast<int>(v)); }
  static std::string FromValue(const Value& v, E& out) {
    if (auto* p = v.As<int>()) { out = static_cast<E>(*p); return {}; }
    return KindMismatch(Type(), v);
  }
};
template <>
struct FieldTraits<Binding> {
  static FieldType Type() { return {FieldKind::Call}; }
  static Value ToValue(const Binding& v) { return Value(v); }
  static std::string FromValue(const Value& v, Binding& out) {
    if (auto* p = v.As<Binding>()) { out = *p; return {}; }
    return KindMismatch(Type(), v);
  }
};

// Resolves a component of type T on the object behind `v` (ObjectId or
// ComponentId); returns the error text when there is none.
std::string ResolveComponent(const Value& v, std::string_view typeName,
                             const std::function<bool(Component*)>& accept, Component*& out);

template <class T>
struct FieldTraits<Ref<T>> {
  static FieldType Type() {
    if constexpr (std::is_same_v<T, SceneObject>) return {FieldKind::Object};
    else return {FieldKind::Component, std::string(T::kTypeName)};
  }
  static Value ToValue(const Ref<T>& r) {
    if constexpr (std::is_same_v<T, SceneObject>) return Value(ObjectId{r.GetHandle()});
    else return Value(ComponentId{r.GetHandle()});
  }
  static std::string FromValue(const Value& v, Ref<T>& out) {
    if (v.IsNull()) { out = nullptr; return {}; }
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (auto* id = v.As<ObjectId>()) { out = Ref<T>::FromHandle(id->handle); return {}; }
      return KindMismatch(Type(), v);
    } else {
      Component* c = nullptr;
      auto err = ResolveComponent(v, T::kTypeName, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }, c);
      if (!err.empty()) return err;
      out = Ref<T>(dynamic_cast<T*>(c));
      return {};
    }
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static FieldType Type() {
    FieldType t{FieldKind::List};
    t.element = std::make_shared<FieldType>(FieldTraits<T>::Type());
    return t;
  }
  static Value ToValue(const std::vector<T>& v) {
    ValueList list;
    list.reserve(v.size());
    for (const auto& e : v) list.push_back(FieldTraits<T>::ToValue(e));
    return Value(std::move(list));
  }
  static std::string FromValue(const Value& v, std::vector<T>& out) {
    auto* list = v.As<ValueList>();
    if (!list) return KindMismatch(Type(), v);
    std::vector<T> result(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      T item{};
      auto err = FieldTraits<T>::FromValue((*list)[i], item);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
      result[i] = std::move(item);
    }
    out = std::move(result);
    return {};
  }
};

// Assets by path: FieldTraits for std::shared_ptr<const T> live in Assets.h.

// ---- the builder each type's Describe() receives ---------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class C>
  TypeBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::Type();
    f.get = [member](const Component* c) { return FieldTraits<F>::ToValue(static_cast<const T*>(c)->*member); };
    f.set = [member](Component* c, const Value& v) { return FieldTraits<F>::FromValue(v, static_cast<T*>(c)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A process-lifetime static (e.g. a selected level index).
  template <class F>
  TypeBuilder& Static(std::string name, F* variable) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::Type();
    f.isStatic = true;
    f.get = [variable](const Component*) { return FieldTraits<F>::ToValue(*variable); };
    f.set = [variable](Component*, const Value& v) { return FieldTraits<F>::FromValue(v, *variable); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*fn)()) {
    OperationInfo op{std::move(name), ArgKind::None, false,
                     [fn](Component* c, const Value&) { (static_cast<T*>(c)->*fn)(); }};
    info_.operations.push_back(std::move(op));
    return *this;
  }
  template <class C, class A>
  TypeBuilder& Operation(std::string name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OperationInfo op;
    op.name = std::move(name);
    op.arg = ArgKindOf<Arg>();
    op.call = [fn](Component* c, const Value& v) {
      Arg a{};
      if constexpr (std::is_same_v<Arg, SceneObject*>) {
        auto* id = v.As<ObjectId>();
        a = id ? static_cast<SceneObject*>(HandleTable::Resolve(id->handle)) : nullptr;
      } else {
        FieldTraits<Arg>::FromValue(v, a);
      }
      (static_cast<T*>(c)->*fn)(a);
    };
    info_.operations.push_back(std::move(op));
    return *this;
  }

 private:
  template <class A>
  static constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, SceneObject*>) return ArgKind::Object;
    else static_assert(sizeof(A) == 0, "operations take no argument or one int, float, string, bool or object");
  }
  TypeInfo& info_;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::Describe(b); };

template <class T, class Base>
void TypeRegistry::Add() {
  TypeInfo& info = Emplace(std::string(T::kTypeName));
  if constexpr (!std::is_void_v<Base>) info.base = std::string(Base::kTypeName);
  if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (Describable<T>) {
    TypeBuilder<T> b(info);
    T::Describe(b);
  }
}

// Reads or writes a field of a live component through the registry; the
// returned string is empty on success.
std::string SetField(Component& c, std::string_view field, const Value& v);
// Calls a bound operation: finds the target object, then the component of the
// binding's type on it, then invokes. `self` is the object holding the binding.
// Returns an empty string on success, otherwise why nothing was called.
std::string Invoke(const Binding& b, SceneObject* self);

}  // namespace hc
