/*
 * Lets data reach components by name: types are looked up in one global registry, their fields set
 * and their operations called. A type names its base by string, and lookups follow those names
 * upwards until one is empty or not registered. Functions that can fail on bad data return a
 * message, where an empty string means success. Invoke ties it together by finding the operation
 * first, then a component to run it on, then preparing the argument.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Engine.h"

namespace hc {

std::string FieldType::Describe() const {
  switch (kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vec2: return "a list of 2 numbers";
    case FieldKind::Vec3: return "a list of 3 numbers";
    case FieldKind::Vec4: return "a list of 4 numbers";
    case FieldKind::Quat: return "a rotation (3 Euler angles in degrees)";
    case FieldKind::Color: return "a colour (\"#rrggbb\", \"#rrggbbaa\" or 3 or 4 numbers from 0 to 1)";
    case FieldKind::Object: return "an object reference ({\"ref\": \"Path/To/Object\"} or null)";
    case FieldKind::Component: return "a reference to an object with a " + refType + " ({\"ref\": \"Path\"} or null)";
    case FieldKind::Asset: return "a " + refType + " asset path";
    // Recurses into the element type, so a list of Float reads "a list of a number".
    case FieldKind::List: return "a list of " + (element ? element->Describe() : std::string("values"));
    case FieldKind::Call: return "an operation binding ({\"call\": \"Type.Operation\"})";
  }
  return "a value";
}

std::string KindMismatch(const FieldType& want, const Value& got) {
  return "expected " + want.Describe() + ", got " + got.ToString();
}

// Accepts a reference to a component or to an object. A null reference succeeds with out left
// null, so callers must check out as well as the message; a handle that no longer resolves is an
// error.
std::string ResolveComponent(const Value& v, std::string_view typeName, const std::function<bool(Component*)>& accept,
                             Component*& out) {
  out = nullptr;
  if (auto* cid = v.As<ComponentId>()) {
    auto* c = static_cast<Component*>(HandleTable::Resolve(cid->handle));
    if (!cid->handle) return {};
    if (!c) return "the referenced " + std::string(typeName) + " was removed";
    if (!accept(c)) return "the referenced component is a " + std::string(c->TypeName()) + ", not a " + std::string(typeName);
    out = c;
    return {};
  }
  if (auto* oid = v.As<ObjectId>()) {
    if (!oid->handle) return {};
    auto* o = static_cast<SceneObject*>(HandleTable::Resolve(oid->handle));
    if (!o) return "the referenced object was removed";
    // The first component that passes accept wins, in the object's component order.
    for (auto& c : o->Components())
      if (accept(c.get())) { out = c.get(); return {}; }
    return "object '" + o->Path() + "' has no " + std::string(typeName);
  }
  return "expected a reference to an object with a " + std::string(typeName) + ", got " + v.ToString();
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

// Registering a name again starts from a blank TypeInfo, so old fields and operations do not
// linger. The map lookup must come before the move, which empties name.
TypeInfo& TypeRegistry::Emplace(std::string name) {
  TypeInfo& info = types_[name];
  info = TypeInfo{};
  info.name = std::move(name);
  return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

// Searches from the type up to its bases, so a derived field hides a base field of the same name.
const FieldInfo* TypeRegistry::FindField(std::string_view type, std::string_view field) const {
  for (const TypeInfo* t = Find(type); t; t = t->base.empty() ? nullptr : Find(t->base))
    for (auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* TypeRegistry::FindOperation(std::string_view type, std::string_view op) const {
  for (const TypeInfo* t = Find(type); t; t = t->base.empty() ? nullptr : Find(t->base))
    for (auto& o : t->operations)
      if (o.name == op) return &o;
  return nullptr;
}

// Compares names before looking them up: a type is itself even when unregistered, and a base
// counts as soon as a registered type names it.
bool TypeRegistry::IsA(std::string_view type, std::string_view ancestor) const {
  if (type == ancestor) return true;
  for (const TypeInfo* t = Find(type); t && !t->base.empty(); t = Find(t->base))
    if (t->base == ancestor) return true;
  return false;
}

std::vector<const FieldInfo*> TypeRegistry::AllFields(std::string_view type) const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = Find(type); t; t = t->base.empty() ? nullptr : Find(t->base)) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain was gathered from derived to base; reading it backwards puts base fields first. A
  // name declared at both levels appears twice.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

// Gives null for an unknown type and also for a registered one without a create function.
std::unique_ptr<Component> TypeRegistry::Create(std::string_view type) const {
  const TypeInfo* t = Find(type);
  return t && t->create ? t->create() : nullptr;
}

std::vector<std::string> TypeRegistry::TypeNames() const {
  std::vector<std::string> out;
  for (auto& [name, _] : types_) out.push_back(name);
  return out;
}

std::string SetField(Component& c, std::string_view field, const Value& v) {
  const FieldInfo* f = TypeRegistry::Global().FindField(c.TypeName(), field);
  if (!f) return std::string(c.TypeName()) + " has no field '" + std::string(field) + "'";
  return f->set(&c, v);
}

std::string Invoke(const Binding& b, SceneObject* self) {
  auto& reg = TypeRegistry::Global();
  const OperationInfo* op = reg.FindOperation(b.type, b.operation);
  if (!op) return b.type + " has no operation '" + b.operation + "'";
  SceneObject* target = self;
  if (b.target) {
    if (auto* id = b.target->As<ObjectId>()) target = static_cast<SceneObject*>(HandleTable::Resolve(id->handle));
    else if (auto* p = b.target->As<ObjectPath>()) target = Engine::Current().FindByPath(p->path);
    // A target that was named but not found stops here; it does not fall back to self or to the
    // scene.
    if (!target) return "the target of " + b.type + "." + b.operation + " is gone";
  }
  Component* c = target ? target->GetComponent(b.type) : nullptr;
  // A binding without a target that its own object cannot serve goes to the
  // scene's instance of that type (panels bind to the scene's controller).
  if (!c && !b.target) c = Engine::Current().FindComponent(b.type);
  if (!c) return "no " + b.type + " for " + b.type + "." + b.operation;
  Value arg = b.argument ? *b.argument : Value();
  if (op->arg == ArgKind::Object) {
    if (auto* p = arg.As<ObjectPath>()) {
      SceneObject* o = Engine::Current().FindByPath(p->path);
      // The path is looked up at each call, so the binding gets whatever object is there now. If
      // none is, the operation still runs, with a null object reference.
      arg = Value(ObjectId{o ? o->GetHandle() : Handle{}});
    }
  }
  op->call(c, arg);
  return {};
}

}  // namespace hc
