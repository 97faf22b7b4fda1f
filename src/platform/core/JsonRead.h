#pragma once
// The one way the engine reads typed fields from JSON data (animation clips
// and controllers, configuration files): each reader throws BadField naming
// the field and what it expected, and the loader's top catches it once and
// words it with FieldError: "FILE: FIELD: expected ...". Include it from a
// .cpp only, in a target that links nlohmann_json (keeps the JSON header out
// of public headers).
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/core/Value.h"

namespace hc::jsonread {

using Json = nlohmann::json;

// Thrown by the readers; caught once at the loader's top.
struct BadField {
  std::string field;
  std::string why;
};

// "FILE: FIELD: WHY" (without the field when the whole document is wrong).
inline std::string FieldError(std::string_view file, const BadField& e) {
  std::string out(file);
  out += ": ";
  if (!e.field.empty()) {
    out += e.field;
    out += ": ";
  }
  out += e.why;
  return out;
}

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
// A number from lo to hi, kept at double precision.
inline double NumberIn(const Json& j, const std::string& field, double lo, double hi) {
  if (!j.is_number() || !(j.get<double>() >= lo && j.get<double>() <= hi)) {
    std::ostringstream why;
    why << "expected a number from " << lo << " to " << hi;
    throw BadField{field, why.str()};
  }
  return j.get<double>();
}
inline double NumberInOr(const Json& obj, const char* key, const std::string& parent, double lo, double hi,
                         double fallback) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : NumberIn(*it, Join(parent, key), lo, hi);
}
inline bool Bool(const Json& j, const std::string& field) {
  if (!j.is_boolean()) throw BadField{field, "expected true or false"};
  return j.get<bool>();
}
inline bool BoolOr(const Json& obj, const char* key, const std::string& parent, bool fallback) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : Bool(*it, Join(parent, key));
}
// A whole number from lo to hi; `what` names its unit ("pixels").
inline int WholeNumber(const Json& j, const std::string& field, int lo, int hi, std::string_view what = "") {
  // An unsigned value past the signed range would wrap when read as long long.
  const bool inRange = j.is_number_unsigned()
                           ? hi >= 0 && j.get<unsigned long long>() <= static_cast<unsigned long long>(hi) &&
                                 static_cast<long long>(j.get<unsigned long long>()) >= lo
                           : j.is_number_integer() && j.get<long long>() >= lo && j.get<long long>() <= hi;
  if (!inRange) {
    std::string why = "expected a whole number";
    if (!what.empty()) why += " of " + std::string(what);
    throw BadField{field, why + " from " + std::to_string(lo) + " to " + std::to_string(hi)};
  }
  return j.get<int>();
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

}  // namespace hc::jsonread
