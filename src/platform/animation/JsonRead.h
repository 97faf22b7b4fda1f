#pragma once
// Private helpers for the animation loaders: reading typed JSON fields with
// errors that name the file and the field. Not for public headers (keeps
// nlohmann/json out of them).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace hc::animjson {

using Json = nlohmann::json;

// Thrown by the readers; caught once at the loader's top.
struct BadField {
  std::string field;
  std::string why;
};

inline std::string Join(std::string_view parent, std::string_view child) {
  if (parent.empty()) return std::string(child);
  return std::string(parent) + "." + std::string(child);
}
inline std::string Index(std::string_view parent, size_t i) {
  return std::string(parent) + "[" + std::to_string(i) + "]";
}

inline float Number(const Json& j, const std::string& field) {
  if (!j.is_number()) throw BadField{field, "expected a number"};
  return j.get<float>();
}
inline float NumberOr(const Json& obj, const char* key, const std::string& parent, float fallback) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : Number(*it, Join(parent, key));
}
inline bool BoolOr(const Json& obj, const char* key, const std::string& parent, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) throw BadField{Join(parent, key), "expected true or false"};
  return it->get<bool>();
}
inline std::string String(const Json& j, const std::string& field) {
  if (!j.is_string()) throw BadField{field, "expected a string"};
  return j.get<std::string>();
}
inline std::string StringOr(const Json& obj, const char* key, const std::string& parent, std::string fallback) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : String(*it, Join(parent, key));
}
inline const Json& Array(const Json& j, const std::string& field) {
  if (!j.is_array()) throw BadField{field, "expected a list"};
  return j;
}
inline const Json& Object(const Json& j, const std::string& field) {
  if (!j.is_object()) throw BadField{field, "expected an object"};
  return j;
}

// A loosely typed value for fields whose kind is only known later: numbers,
// bools, strings and lists of them.
inline Value ToValue(const Json& j, const std::string& field) {
  if (j.is_null()) return Value();
  if (j.is_boolean()) return Value(j.get<bool>());
  if (j.is_number_integer()) return Value(j.get<int>());
  if (j.is_number()) return Value(j.get<float>());
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_array()) {
    ValueList list;
    for (size_t i = 0; i < j.size(); ++i) list.push_back(ToValue(j[i], Index(field, i)));
    return Value(std::move(list));
  }
  if (j.is_object() && j.contains("asset")) return Value(AssetPath{String(j["asset"], Join(field, "asset"))});
  throw BadField{field, "expected a number, bool, string, list or {\"asset\": path}"};
}

}  // namespace hc::animjson
