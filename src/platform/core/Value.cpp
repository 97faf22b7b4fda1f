#include "platform/core/Value.h"

#include <cstdio>
#include <sstream>

namespace hc {

bool Value::AsNumber(double& out) const {
  if (auto* i = As<int>()) { out = *i; return true; }
  if (auto* f = As<float>()) { out = *f; return true; }
  if (auto* b = As<bool>()) { out = *b ? 1 : 0; return true; }
  return false;
}

namespace {
std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}
}  // namespace

std::string Value::ToString() const {
  struct V {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return Num(f); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(Vec2 v) const { return "(" + Num(v.x) + ", " + Num(v.y) + ")"; }
    std::string operator()(Vec3 v) const { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }
    std::string operator()(Vec4 v) const {
      return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ", " + Num(v.w) + ")";
    }
    std::string operator()(Quat q) const {
      return "(" + Num(q.x) + ", " + Num(q.y) + ", " + Num(q.z) + ", " + Num(q.w) + ")";
    }
    std::string operator()(Color c) const {
      return "rgba(" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ", " + Num(c.a) + ")";
    }
    std::string operator()(const ObjectPath& p) const { return "ref " + p.path; }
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
