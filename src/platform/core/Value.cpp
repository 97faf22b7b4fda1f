/*
 * Reads a Value as a number or as text. Both work on whichever alternative the variant holds: the
 * number form tries int, float and bool in turn, the text form visits the variant and calls itself
 * for list elements. Floats, alone or inside vectors and colours, share one formatter.
 */
#include "platform/core/Value.h"

#include <cstdio>
#include <initializer_list>
#include <sstream>

namespace hc {

// A bool counts as 1 or 0, so a caller that wants real numbers only tests the kind first, as
// FieldTraits<float> does. On any other kind `out` stays untouched.
bool Value::AsNumber(double& out) const {
  if (auto* i = As<int>()) { out = *i; return true; }
  if (auto* f = As<float>()) { out = *f; return true; }
  if (auto* b = As<bool>()) { out = *b ? 1 : 0; return true; }
  return false;
}

namespace {
// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06". The text is for reading, not for restoring the exact float.
std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}
// "(1, 2, 3)": appended piece by piece, which also spares GCC 12's false
// -Wrestrict on `"(" + std::string&&` in release builds.
std::string Tuple(const char* open, std::initializer_list<float> parts) {
  std::string out = open;
  const char* sep = "";
  for (float f : parts) {
    out += sep;
    out += Num(f);
    sep = ", ";
  }
  out += ')';
  return out;
}

}  // namespace

// std::visit needs V to accept every alternative of Data, so a kind added there needs an overload
// here.
std::string Value::ToString() const {
  struct V {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return Num(f); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(Vec2 v) const { return Tuple("(", {v.x, v.y}); }
    std::string operator()(Vec3 v) const { return Tuple("(", {v.x, v.y, v.z}); }
    std::string operator()(Vec4 v) const { return Tuple("(", {v.x, v.y, v.z, v.w}); }
    std::string operator()(Quat q) const { return Tuple("(", {q.x, q.y, q.z, q.w}); }
    std::string operator()(Color c) const { return Tuple("rgba(", {c.r, c.g, c.b, c.a}); }
    std::string operator()(const ObjectPath& p) const { return "ref " + p.path; }
    // A null handle prints the same "null" as an empty Value.
    std::string operator()(ObjectId id) const { return id.handle ? "object#" + std::to_string(id.handle.index) : "null"; }
    std::string operator()(ComponentId id) const {
      return id.handle ? "component#" + std::to_string(id.handle.index) : "null";
    }
    std::string operator()(const AssetPath& a) const { return "asset " + a.path; }
    std::string operator()(const ValueList& l) const {
      std::string s = "[";
      for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].ToString();
      return s + "]";
    }
    std::string operator()(const Binding& b) const { return "call " + b.type + "." + b.operation; }
  };
  return std::visit(V{}, data);
}

}  // namespace hc
