/*
 * Builds hooks from controller data by looking a type name up in a map of registered types. Create
 * makes a default instance, then passes each data value through CoerceToField to that field's
 * setter. Coercion only reshapes values and never rejects one, so the setter has the last word on
 * whether it fits.
 */
#include "platform/animation/StateHook.h"

namespace hc {

// Constructed on the first call, so types may register during static initialisation in any order.
StateHookRegistry& StateHookRegistry::Global() {
  static StateHookRegistry registry;
  return registry;
}

// Other registrations leave the returned pointer valid, since map nodes do not move; registering
// the same name again overwrites the pointed-to type.
const StateHookType* StateHookRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::unique_ptr<StateHook> StateHookRegistry::Create(std::string_view type,
                                                     const std::vector<std::pair<std::string, Value>>& fields,
                                                     std::string& error) const {
  const StateHookType* t = Find(type);
  if (!t) {
    error = "no state hook type named \"" + std::string(type) + "\" is registered";
    return nullptr;
  }
  auto hook = t->create();
  // A field listed twice is set twice and the later value stays. Any early return destroys the
  // half-filled hook.
  for (const auto& [name, value] : fields) {
    const StateHookField* f = nullptr;
    for (const auto& candidate : t->fields)
      if (candidate.name == name) f = &candidate;
    if (!f) {
      error = "fields." + name + ": " + std::string(type) + " has no such field";
      return nullptr;
    }
    std::string why = f->set(hook.get(), CoerceToField(f->type, value));
    if (!why.empty()) {
      error = "fields." + name + ": " + why;
      return nullptr;
    }
  }
  return hook;
}

Value CoerceToField(const FieldType& type, const Value& v) {
  auto numbers = [&](size_t n, float* out) {
    auto* list = v.As<ValueList>();
    // The count must match exactly, which lets Color try four numbers first and then three with
    // alpha 1.
    if (!list || list->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      double d;
      if (!(*list)[i].AsNumber(d)) return false;
      out[i] = float(d);
    }
    return true;
  };
  float f[4];
  switch (type.kind) {
    case FieldKind::Asset:
      if (auto* s = v.As<std::string>()) return Value(AssetPath{*s});
      break;
    case FieldKind::Vec2:
      if (numbers(2, f)) return Value(Vec2(f[0], f[1]));
      break;
    case FieldKind::Vec3:
      if (numbers(3, f)) return Value(Vec3(f[0], f[1], f[2]));
      break;
    case FieldKind::Vec4:
      if (numbers(4, f)) return Value(Vec4(f[0], f[1], f[2], f[3]));
      break;
    case FieldKind::Color:
      if (numbers(4, f)) return Value(Color{f[0], f[1], f[2], f[3]});
      if (numbers(3, f)) return Value(Color{f[0], f[1], f[2], 1});
      break;
    case FieldKind::Float:
      // A whole number in JSON arrives as an int, so 2 becomes 2.0 here.
      if (auto* i = v.As<int>()) return Value(float(*i));
      break;
    default:
      break;
  }
  return v;
}

}  // namespace hc
