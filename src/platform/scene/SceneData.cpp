/*
 * Turns JSON scenes and templates into ObjectSpec trees and checks them before any scene object is
 * created. ParseJson reads the text, Parser walks it and converts fields with ToValue against the
 * type registry, and CheckReferences then follows object paths and loads assets. A placed template
 * is loaded through Assets, which can come back into this code through the loader
 * RegisterSceneLoaders installs; such nested parses share the per-thread state in Open().
 * JsonLoadJob drives a scene in two stages: Advance parses and checks, Instantiate builds.
 * Failures come back as a false, null or empty result with a message in the error string.
 */
#include "platform/scene/SceneData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SafeFile.h"
#include "platform/core/TypeRegistry.h"

namespace hc {
namespace {

using json = nlohmann::json;

// Writes at most `budget` characters of `j`. Never dumps the whole value: a
// bad file may hold a list nested thousands deep, or megabytes of it, and the
// message only needs its start. Each level spends a character, so the budget
// also bounds the recursion.
void Brief(const json& j, std::string& out, size_t budget) {
  // The budget is measured against the whole of `out`, not this value's part, so nested calls
  // share one allowance.
  if (out.size() >= budget) return;
  if (j.is_array() || j.is_object()) {
    out += j.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() < budget; ++it) {
      if (!first) out += ',';
      first = false;
      if (j.is_object()) out += json(it.key().substr(0, budget)).dump() + ':';
      Brief(*it, out, budget);
    }
    if (out.size() < budget) out += j.is_array() ? ']' : '}';
    return;
  }
  // A leaf is appended whole once begun, so `out` can end past the budget; Short does the final
  // cut. A long string is shortened before dump() so that megabytes of it are not escaped first.
  out += j.is_string() && j.get_ref<const std::string&>().size() > budget
             ? json(j.get_ref<const std::string&>().substr(0, budget)).dump()
             : j.dump();
}

std::string Short(const json& j) {
  std::string s;
  Brief(j, s, 60);
  // Text of 60 characters stays as it is; 61 or more keeps the first 57 and three dots, 60 again.
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// A JSON number a float field can hold: finite once narrowed (1e300 is a
// valid double but no position, speed or size).
bool FitsFloat(const json& j) {
  return j.is_number() && std::isfinite(j.get<float>());
}

bool FitsInt(const json& j) {
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  if (!j.is_number_integer()) return false;
  const auto v = j.get<std::int64_t>();
  return v >= INT_MIN && v <= INT_MAX;
}

// The list must have exactly `n` numbers. A bad element stops the loop after earlier ones were
// written, so `out` is meaningful only when this returns true.
bool ReadNumbers(const json& j, size_t n, float* out) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!FitsFloat(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes "#rrggbb", "#rrggbbaa", or a list of 3 or 4 numbers; `c` changes only on success. List
// numbers are taken as they are, without a limit to 0..1.
bool ParseColor(const json& j, Color& c) {
  float f[4] = {1, 1, 1, 1};
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); i += 2) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // The pairs start at characters 1, 3, 5 and 7, which map to entries 0 to 3. "#ff8000" gives
      // 1, 128/255 = 0.502 and 0, and alpha keeps its initial 1.
      f[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
  } else if (!(ReadNumbers(j, 4, f) || ReadNumbers(j, 3, f))) {
    return false;
  }
  c = Color{f[0], f[1], f[2], f[3]};
  return true;
}

// The sensible span of number fields whose type alone allows nonsense: a
// field of view of 180 degrees or a light of -1e30 loads as a valid float
// and then draws nothing, or everything white. A derived type inherits its
// base's spans (TypeRegistry::IsA). Vectors are checked component by component.
struct FieldRange {
  const char* type;
  const char* field;
  double min, max;
};
// A field without a row here gets no range check. The field name must match exactly, while the
// type may also be a subtype of the one named.
constexpr FieldRange kFieldRanges[] = {
    {"Camera", "fieldOfView", 1, 179},
    {"Camera", "nearClipPlane", 1e-4, 1e4},
    {"Camera", "farClipPlane", 1e-3, 1e6},
    {"Camera", "orthographicSize", 1e-4, 1e5},
    {"Camera", "fogStart", 0, 1e6},
    {"Camera", "fogEnd", 0, 1e6},
    {"Light", "intensity", 0, 100},
    {"Light", "ambientIntensity", 0, 100},
    {"Light", "shadowStrength", 0, 1},
    {"Light", "shadowDistance", 0, 1e4},
    {"Light", "shadowSoftness", 0, 100},
    {"AudioSource", "volume", 0, 1},
    {"PhysicsBody", "mass", 0, 1e6},
    {"PhysicsBody", "drag", 0, 1e4},
    {"PhysicsBody", "angularDrag", 0, 1e4},
    {"SphereCollider", "radius", 0, 1e4},
    {"CapsuleCollider", "radius", 0, 1e4},
    {"CapsuleCollider", "height", 0, 1e4},
    {"BoxCollider", "size", 0, 1e4},
    {"Spinner", "degreesPerSecond", -36000, 36000},
    {"ParticleEmitter", "rate", 0, 1e5},
    {"ParticleEmitter", "lifetime", 0, 1e3},
    {"ParticleEmitter", "maxParticles", 0, 1e5},
    {"Animator", "speed", -100, 100},
};
// A transform's scale: above zero (zero or a negative scale leaves nothing to
// draw or turns the object inside out) and at most this.
constexpr float kMaxScale = 1e4f;

// Uses the stream's default six significant digits, so messages show 1e4 as 10000 and 1e6 as
// 1e+06.
std::string Number(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// Empty when `v` lies in the span `type`.`field` has, else why not.
std::string CheckRange(const std::string& type, const std::string& field, const Value& v) {
  auto& reg = TypeRegistry::Global();
  for (const FieldRange& r : kFieldRanges) {
    if (field != r.field || !reg.IsA(type, r.type)) continue;
    // Stays empty for values that are not an int, a float or a Vec3, so a row for a field of
    // another kind would check nothing.
    std::vector<double> numbers;
    if (const auto* f = v.As<float>()) numbers = {*f};
    else if (const auto* i = v.As<int>()) numbers = {static_cast<double>(*i)};
    else if (const auto* v3 = v.As<Vec3>()) numbers = {v3->x, v3->y, v3->z};
    for (const double n : numbers) {
      // The bounds themselves pass: a volume of 0 or 1 is accepted, 1.5 is refused. The loop goes
      // on to later rows after a pass, so a type that matches several rows must satisfy them all.
      if (n < r.min || n > r.max) {
        return "expected " + std::string(numbers.size() > 1 ? "each number " : "") + "from " + Number(r.min) +
               " to " + Number(r.max) + ", got " + Number(n);
      }
    }
  }
  return {};
}

// Converts JSON to the Value a field of type `t` takes; empty string on success.
std::string ToValue(const json& j, const FieldType& t, Value& out) {
  auto bad = [&] { return "expected " + t.Describe() + ", got " + Short(j); };
  float f[4];
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return bad();
      out = j.get<bool>();
      return {};
    case FieldKind::Int:
      if (FitsInt(j)) { out = j.get<int>(); return {}; }
      // Reached by whole numbers that do not fit an int, which get a message about range; 1.5 or a
      // string falls through to the plain message.
      if (j.is_number_integer()) return "expected " + t.Describe() + ", got " + Short(j) + ", which is out of range";
      return bad();
    case FieldKind::Float:
      if (j.is_number() && !FitsFloat(j)) return "expected " + t.Describe() + ", got " + Short(j) + ", which is out of range";
      if (!j.is_number()) return bad();
      out = j.get<float>();
      return {};
    case FieldKind::String:
      if (!j.is_string()) return bad();
      out = j.get<std::string>();
      return {};
    case FieldKind::Vec2:
      if (!ReadNumbers(j, 2, f)) return bad();
      out = Vec2(f[0], f[1]);
      return {};
    case FieldKind::Vec3:
      if (!ReadNumbers(j, 3, f)) return bad();
      out = Vec3(f[0], f[1], f[2]);
      return {};
    case FieldKind::Vec4:
      if (!ReadNumbers(j, 4, f)) return bad();
      out = Vec4(f[0], f[1], f[2], f[3]);
      return {};
    case FieldKind::Quat:
      // Rotations are written as three Euler angles in degrees; a list of four quaternion numbers
      // is refused.
      if (ReadNumbers(j, 3, f)) { out = EulerDegrees(Vec3(f[0], f[1], f[2])); return {}; }
      return bad();
    case FieldKind::Color: {
      Color c;
      if (!ParseColor(j, c)) return bad();
      out = c;
      return {};
    }
    case FieldKind::Object:
    case FieldKind::Component:
      // An explicit null is a valid empty reference and becomes an empty Value, which
      // CheckReferences lets through.
      if (j.is_null()) { out = Value(); return {}; }
      // The size test refuses extra keys beside "ref". The path is kept as text, because the
      // object it names may stand later in the file.
      if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        out = ObjectPath{j["ref"].get<std::string>()};
        return {};
      }
      return bad();
    case FieldKind::Asset: {
      if (j.is_null()) { out = Value(); return {}; }
      if (!j.is_string()) return bad();
      std::string path = j.get<std::string>();
      std::string err;
      // Only the path is resolved here; the asset itself is loaded in CheckReferences.
      Assets::Resolve(path, "", &err);
      if (!err.empty()) return err;
      out = AssetPath{path};
      return {};
    }
    case FieldKind::List: {
      if (!j.is_array()) return bad();
      ValueList list;
      for (size_t i = 0; i < j.size(); ++i) {
        Value e;
        auto err = ToValue(j[i], *t.element, e);
        // Errors gather one prefix per level of nesting, so a bad number in a list of lists reads
        // "element 2: element 0: expected ...".
        if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
        list.push_back(std::move(e));
      }
      out = std::move(list);
      return {};
    }
    case FieldKind::Call: {
      if (!j.is_object() || !j.contains("call") || !j["call"].is_string()) return bad();
      for (auto& [k, _] : j.items())
        if (k != "call" && k != "target" && k != "arg") return "a binding has no key '" + k + "'";
      std::string call = j["call"].get<std::string>();
      // The first dot splits the name: "Door.Open" gives type "Door" and operation "Open". Both
      // must be registered, so a misspelt binding fails at load and not when it is fired.
      size_t dot = call.find('.');
      if (dot == std::string::npos) return "a binding names Type.Operation, got \"" + call + "\"";
      Binding b;
      b.type = call.substr(0, dot);
      b.operation = call.substr(dot + 1);
      auto& reg = TypeRegistry::Global();
      if (!reg.Find(b.type)) return "unknown component type '" + b.type + "' in binding";
      const OperationInfo* op = reg.FindOperation(b.type, b.operation);
      if (!op) return b.type + " has no operation '" + b.operation + "'";
      // Without a "target" key b.target stays a null pointer, while an explicit null stores an
      // empty Value. Code that reads bindings has to tell these two apart.
      if (j.contains("target")) {
        Value target;
        auto err = ToValue(j["target"], FieldType{FieldKind::Object}, target);
        if (!err.empty()) return "target: " + err;
        b.target = std::make_shared<Value>(std::move(target));
      }
      // An ArgKind other than None needs a row here: at() below throws std::out_of_range for a
      // missing one, and Guarded catches only JSON exceptions.
      static const std::map<ArgKind, FieldKind> argKinds = {{ArgKind::Int, FieldKind::Int},
                                                            {ArgKind::Float, FieldKind::Float},
                                                            {ArgKind::String, FieldKind::String},
                                                            {ArgKind::Bool, FieldKind::Bool},
                                                            {ArgKind::Object, FieldKind::Object}};
      // The argument must match the operation both ways: one that takes none refuses an "arg" key,
      // and one that takes a value refuses to go without.
      if (op->arg == ArgKind::None) {
        if (j.contains("arg")) return b.type + "." + b.operation + " takes no argument";
      } else {
        if (!j.contains("arg")) return b.type + "." + b.operation + " needs an argument";
        Value arg;
        auto err = ToValue(j["arg"], FieldType{argKinds.at(op->arg)}, arg);
        if (!err.empty()) return "arg: " + err;
        b.argument = std::make_shared<Value>(std::move(arg));
      }
      out = std::move(b);
      return {};
    }
  }
  return bad();
}

// Templates load while the file that places them is parsed, so one scene can
// reach through many files. The nesting limit and the templates being read
// are shared across all of them: a template that places itself, or two that
// place each other, end in a message instead of a stack overflow.
struct OpenFiles {
  int depth = 0;
  std::vector<std::string> templates;  // asset paths, outermost first
};
// Thread-local, so parses on different threads neither add to each other's depth nor see each
// other's open templates as a cycle.
OpenFiles& Open() {
  static thread_local OpenFiles open;
  return open;
}
constexpr int kMaxDepth = 64;

// Reads the objects of one document into ObjectSpecs. Methods return false at the first problem
// and callers pass that straight up, so `error` holds the message of that problem. A placed
// template is read by a Parser of its own, whose finished message is wrapped in this one's.
struct Parser {
  std::string source;
  std::string error;

  // Returns false so that callers can write `return Fail(...)`. The message is source, then the
  // object's path when there is one, then the problem.
  bool Fail(const std::string& where, const std::string& what) {
    error = source + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
  }

  // Writes only the keys that are present. On a placed template the missing ones therefore keep
  // the template's values, and a present one replaces them: a root of scale 2 placed with scale 3
  // ends at 3, not 6.
  bool Placement(const json& j, const std::string& where, ObjectSpec& s) {
    float f[3];
    if (j.contains("position")) {
      if (!ReadNumbers(j["position"], 3, f)) return Fail(where, "position: expected a list of 3 numbers");
      s.position = Vec3(f[0], f[1], f[2]);
    }
    if (j.contains("rotation")) {
      if (!ReadNumbers(j["rotation"], 3, f)) return Fail(where, "rotation: expected 3 Euler angles in degrees");
      s.rotation = EulerDegrees(Vec3(f[0], f[1], f[2]));
    }
    if (j.contains("scale")) {
      if (!ReadNumbers(j["scale"], 3, f)) return Fail(where, "scale: expected a list of 3 numbers");
      for (const float n : f) {
        // The negated test refuses 0 as well as negative numbers. A flat or mirrored object
        // therefore cannot be made through scale.
        if (!(n > 0) || n > kMaxScale) {
          return Fail(where, "scale: expected numbers above 0 and at most " + Number(kMaxScale) + ", got " + Number(n));
        }
      }
      s.scale = Vec3(f[0], f[1], f[2]);
    }
    if (j.contains("name")) {
      if (!j["name"].is_string()) return Fail(where, "name: expected a string");
      s.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return Fail(where, "tag: expected a string");
      s.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
      if (!FitsInt(j["layer"])) return Fail(where, "layer: expected a whole number");
      s.layer = j["layer"].get<int>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return Fail(where, "active: expected true or false");
      s.active = j["active"].get<bool>();
    }
    return true;
  }

  // Checks and converts the fields of one component and appends them to `cs`. nlohmann's default
  // object keeps its keys sorted, so the fields are stored in alphabetical order, not in the order
  // of the file.
  bool ComponentFields(const json& fields, const std::string& where, const std::string& type, ComponentSpec& cs,
                       bool skipMeta) {
    auto& reg = TypeRegistry::Global();
    for (auto& [key, value] : fields.items()) {
      // A component entry in a "components" list holds "type" and "enabled" among its fields, so
      // they are stepped over there. In an override the type is the key outside, and neither name
      // gets special treatment.
      if (skipMeta && (key == "type" || key == "enabled")) continue;
      const FieldInfo* f = reg.FindField(type, key);
      if (!f) return Fail(where, type + " has no field '" + key + "'");
      Value v;
      auto err = ToValue(value, f->type, v);
      // The range check needs the converted value, so it runs only when ToValue gave no error.
      if (err.empty()) err = CheckRange(type, key, v);
      if (!err.empty()) return Fail(where, type + "." + key + ": " + err);
      cs.fields.emplace_back(key, std::move(v));
    }
    return true;
  }

  // Appends to what `s` already has: components listed beside a "template" key are added to the
  // template's own and do not replace them. Changing an existing one is the work of Overrides.
  bool Components(const json& j, const std::string& where, ObjectSpec& s) {
    if (!j.is_array()) return Fail(where, "components: expected a list");
    auto& reg = TypeRegistry::Global();
    for (auto& c : j) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return Fail(where, "each component needs a \"type\"");
      ComponentSpec cs;
      cs.type = c["type"].get<std::string>();
      const TypeInfo* info = reg.Find(cs.type);
      // A registered type without a create function cannot be placed, and gets the same message as
      // an unknown one.
      if (!info || !info->create) return Fail(where, "unknown component type '" + cs.type + "'");
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) return Fail(where, cs.type + ".enabled: expected true or false");
        cs.enabled = c["enabled"].get<bool>();
      }
      if (!ComponentFields(c, where, cs.type, cs, true)) return false;
      s.components.push_back(std::move(cs));
    }
    return true;
  }

  // Reads one object and, by recursion, its children. With a "template" key `s` starts as a copy
  // of that template's root, otherwise as an empty spec; the remaining keys are then laid over it.
  bool Object(const json& j, const std::string& parentPath, ObjectSpec& s) {
    OpenFiles& open = Open();
    // Takes the depth down again on whichever return or exception ends this call. Without it one
    // failed load would leave less depth for later loads on the same thread. Level 64 is still
    // accepted, level 65 is refused.
    struct Leave { int& d; ~Leave() { --d; } } leave{++open.depth};
    if (open.depth > kMaxDepth)
      return Fail(parentPath, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!j.is_object()) return Fail(parentPath, "expected an object, got " + Short(j));
    // A name that is not a string counts as missing here. For a placed template, Placement reports
    // it later with a message of its own.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    if (j.contains("template")) {
      if (!j["template"].is_string()) return Fail(parentPath, "template: expected an asset path");
      std::string path = j["template"].get<std::string>();
      // Before loading, a placement without a name of its own is known by its template.
      const std::string& known = name.empty() ? path : name;
      std::string at = parentPath.empty() ? known : parentPath + "/" + known;
      // The list holds the templates whose load is still under way. If A places B and B places A,
      // the list is A, B when A comes up again, and the message shows "A -> B -> A". When the
      // match is the last entry, the template places itself.
      if (auto cycle = std::find(open.templates.begin(), open.templates.end(), path); cycle != open.templates.end()) {
        std::string chain;
        for (auto it = cycle; it != open.templates.end(); ++it) chain += *it + " -> ";
        return Fail(at, cycle + 1 == open.templates.end()
                            ? "template '" + path + "' places itself"
                            : "templates place each other: " + chain + path);
      }
      open.templates.push_back(path);
      std::string err;
      auto t = Assets::Load<Template>(path, &err);
      // Popped as soon as the load ends, whether it worked or not. The same template can therefore
      // be placed many times side by side; only a placement within its own load is a cycle.
      open.templates.pop_back();
      if (!t) return Fail(at, err);
      // A copy, because the loaded template may serve other placements; the changes below must
      // stay in this one.
      s = t->root;
      // Must come before Placement, which overwrites s.name: Rename needs the old name to
      // recognise the references that start with it.
      if (!name.empty() && name != s.name) Rename(s, s.name, name);
    } else {
      s = ObjectSpec{};
      if (name.empty()) return Fail(parentPath, "an object needs a \"name\"");
    }
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "overrides"};
    std::string where = parentPath.empty() ? (name.empty() ? s.name : name) : parentPath + "/" + (name.empty() ? s.name : name);
    // An unknown key is refused so that a misspelt one, such as "postion", is reported and not
    // silently dropped.
    for (auto& [k, _] : j.items()) {
      const auto& key = k;  // clang 14 cannot capture a structured binding in a lambda
      if (std::find_if(std::begin(known), std::end(known), [&](const char* x) { return key == x; }) == std::end(known))
        return Fail(where, "unknown key '" + k + "'");
    }
    if (!Placement(j, where, s)) return false;
    // Overrides run before this object's own components and children are added, so they find only
    // what the template brought along. With the order changed, an added child of the same name
    // could make an override path ambiguous.
    if (j.contains("overrides") && !Overrides(j["overrides"], where, s)) return false;
    if (j.contains("components") && !Components(j["components"], where, s)) return false;
    if (j.contains("children")) {
      if (!j["children"].is_array()) return Fail(where, "children: expected a list");
      for (auto& c : j["children"]) {
        ObjectSpec child;
        if (!Object(c, where, child)) return false;
        // Children are added after those the template already has.
        s.children.push_back(std::move(child));
      }
    }
    return true;
  }

  // A placed template may get a new name; its inner references follow it.
  static void Rename(ObjectSpec& root, const std::string& from, const std::string& to) {
    // Rewrites the references inside one value, going down into lists and bindings. From "Table"
    // to "Desk", "Table" becomes "Desk" and "Table/Leg" becomes "Desk/Leg". The slash in the
    // prefix test keeps "Tablecloth/Hem" as it is.
    std::function<void(Value&)> fix = [&](Value& v) {
      if (auto* p = std::get_if<ObjectPath>(&v.data)) {
        if (p->path == from) p->path = to;
        else if (p->path.starts_with(from + "/")) p->path = to + p->path.substr(from.size());
      } else if (auto* list = std::get_if<ValueList>(&v.data)) {
        for (auto& e : *list) fix(e);
      } else if (auto* b = std::get_if<Binding>(&v.data)) {
        // Copying a Binding copies only its shared pointers, so target and argument still belong
        // to the loaded template too. They are replaced by changed copies; changing them in place
        // would rename the references in other placements.
        if (b->target) { auto t = std::make_shared<Value>(*b->target); fix(*t); b->target = t; }
        if (b->argument) { auto a = std::make_shared<Value>(*b->argument); fix(*a); b->argument = a; }
      }
    };
    std::function<void(ObjectSpec&)> walk = [&](ObjectSpec& s) {
      for (auto& c : s.components)
        for (auto& f : c.fields) fix(f.second);
      for (auto& ch : s.children) walk(ch);
    };
    walk(root);
    // The root's name changes last because `from` may refer to root.name itself, as it does in
    // Object, and the walk still compares against it.
    root.name = to;
  }

  // The object at `path` below `root`; null when there is none, or (with
  // `ambiguous` set) when a step of it names more than one sibling.
  ObjectSpec* FindSpec(ObjectSpec& root, const std::string& path, bool& ambiguous) {
    ambiguous = false;
    ObjectSpec* cur = &root;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
      const auto named = [&](auto& c) { return c.name == part; };
      auto it = std::find_if(cur->children.begin(), cur->children.end(), named);
      if (it == cur->children.end()) return nullptr;
      // A second sibling of the same name makes the step ambiguous, even when only one of the two
      // has the rest of the path.
      if (std::find_if(std::next(it), cur->children.end(), named) != cur->children.end()) {
        ambiguous = true;
        return nullptr;
      }
      // The pointer leads into the vector of children and holds only until that vector changes.
      // Overrides keeps to this by editing nothing but component fields.
      cur = &*it;
    }
    return cur;
  }

  // Changes fields of components the template already has; it adds neither objects nor components.
  // The outer keys are paths below the template's root, with "" for the root itself, and the inner
  // keys are component types.
  bool Overrides(const json& j, const std::string& where, ObjectSpec& s) {
    if (!j.is_object()) return Fail(where, "overrides: expected {\"Child/Path\": {\"Type\": {field: value}}}");
    for (auto& [path, types] : j.items()) {
      bool ambiguous = false;
      ObjectSpec* target = path.empty() ? &s : FindSpec(s, path, ambiguous);
      std::string at = path.empty() ? where : where + "/" + path;
      if (ambiguous) return Fail(where, "overrides: '" + path + "' is ambiguous: the template has more than one object there");
      if (!target) return Fail(where, "overrides: the template has no object '" + path + "'");
      if (!types.is_object()) return Fail(at, "overrides: expected {\"Type\": {field: value}}");
      for (auto& [type, fields] : types.items()) {
        const auto& typeName = type;  // named for the lambda below (clang 14 cannot capture a binding)
        auto it = std::find_if(target->components.begin(), target->components.end(), [&](auto& c) {
          // A base type also matches, and the first matching component wins. The fields are then
          // looked up on the component's actual type, so those of the derived type can be set as
          // well.
          return TypeRegistry::Global().IsA(c.type, typeName);
        });
        if (it == target->components.end()) return Fail(at, "overrides: no " + type + " on this object");
        if (!fields.is_object()) return Fail(at, "overrides: " + type + ": expected {field: value}");
        ComponentSpec extra;
        if (!ComponentFields(fields, at, it->type, extra, false)) return false;
        for (auto& [k, v] : extra.fields) {
          const auto& key = k;
          auto f = std::find_if(it->fields.begin(), it->fields.end(), [&](auto& p) { return p.first == key; });
          // Replaces the template's value if it gave one, else adds the field, so an override does
          // not store the same field twice.
          if (f != it->fields.end()) f->second = v;
          else it->fields.emplace_back(k, v);
        }
      }
    }
    return true;
  }
};

// Messages that quote the file are held to 160 characters, the three dots included.
std::string Clip(std::string_view what) {
  constexpr size_t kMax = 160;
  return what.size() > kMax ? std::string(what.substr(0, kMax - 3)) + "..." : std::string(what);
}

bool ParseJson(std::string_view text, std::string_view source, json& out, std::string& error) {
  try {
    // A key given twice keeps only its last value without a word, so one of
    // the two a person wrote is silently ignored: refused instead.
    std::vector<std::set<std::string>> keys;  // per open object, its keys so far
    std::string duplicate;
    // Objects are tracked as a stack, so a key may recur in a nested object: {"a": {"a": 1}} is
    // accepted, {"a": 1, "a": 2} is not. Only the first duplicate is remembered. Returning true
    // tells the parser to keep the value.
    const json::parser_callback_t noDuplicates = [&](int, json::parse_event_t event, json& parsed) {
      if (event == json::parse_event_t::object_start) keys.emplace_back();
      else if (event == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
      else if (event == json::parse_event_t::key && !keys.empty() && parsed.is_string()) {
        if (!keys.back().insert(parsed.get_ref<const std::string&>()).second && duplicate.empty()) {
          duplicate = parsed.get_ref<const std::string&>();
        }
      }
      return true;
    };
    out = json::parse(text.begin(), text.end(), noDuplicates);
    // Looked at only after the whole text has parsed, so a syntax error further on is reported in
    // place of the duplicate.
    if (!duplicate.empty()) {
      error = std::string(source) + ": not valid JSON: the key " + Clip(json(duplicate).dump()) + " appears twice in one object";
      return false;
    }
    return true;
  } catch (const json::exception& e) {
    // Every JSON error, not only syntax: a number beyond double range is an
    // out_of_range one. The text quotes the token read, which may be huge.
    error = std::string(source) + ": not valid JSON: " + Clip(e.what());
    return false;
  }
}

// The largest scene is a few hundred kilobytes; a FIFO, a device or a
// runaway file in the assets must neither hang the load nor fill memory.
constexpr std::size_t kMaxSceneFileBytes = 16u << 20;

bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& error) {
  std::string why;
  if (!ReadRegularFile(path, kMaxSceneFileBytes, text, why)) {
    error = path.string() + ": cannot be read (" + why + ")";
    return false;
  }
  return true;
}

// The path relative to the assets folder, for shorter messages; the full path when no relative one
// can be made.
std::string DisplayName(const std::filesystem::path& p) {
  std::error_code ec;
  auto rel = std::filesystem::relative(p, Assets::Root(), ec);
  return ec || rel.empty() ? p.string() : rel.string();
}

}  // namespace

namespace {

// Reading a parsed document may still throw (a value of an unexpected kind
// deep inside nlohmann's accessors); that is a bad file, not a crash.
template <class F>
bool Guarded(std::string_view source, std::string& error, F&& read) {
  // `read` reports its ordinary failures itself, by setting `error` and returning false.
  // Exceptions other than JSON ones pass through to the caller.
  try {
    return read();
  } catch (const json::exception& e) {
    error = std::string(source) + ": " + Clip(e.what());
    return false;
  }
}

bool ParseSceneJson(std::string_view text, std::string_view source, std::vector<ObjectSpec>& roots, std::string& error) {
  json j;
  if (!ParseJson(text, source, j, error)) return false;
  Parser p{std::string(source), {}};
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    error = std::string(source) + ": expected {\"objects\": [...]}";
    return false;
  }
  // Cleared only once the outer form is right, then filled one by one. After a failure `roots` may
  // hold the objects read before the bad one, so it is of use only when this returns true.
  roots.clear();
  for (auto& o : j["objects"]) {
    ObjectSpec s;
    if (!p.Object(o, "", s)) {
      error = p.error;
      return false;
    }
    roots.push_back(std::move(s));
  }
  return true;
}

bool ParseTemplateJson(std::string_view text, std::string_view source, Template& out, std::string& error) {
  json j;
  if (!ParseJson(text, source, j, error)) return false;
  if (!j.is_object() || !j.contains("object")) {
    error = std::string(source) + ": expected {\"object\": {...}}";
    return false;
  }
  Parser p{std::string(source), {}};
  out.source = std::string(source);
  if (!p.Object(j["object"], "", out.root)) {
    error = p.error;
    return false;
  }
  // A template is checked on its own, with its root as the sole top object. Its references must
  // therefore start at its own root's name and cannot reach into the scene that places it; Rename
  // later moves them to the name of the placement.
  std::vector<ObjectSpec> roots{out.root};
  return CheckReferences(roots, source, error);
}

}  // namespace

bool ParseSceneText(std::string_view text, std::string_view source, std::vector<ObjectSpec>& roots, std::string& error) {
  return Guarded(source, error, [&] { return ParseSceneJson(text, source, roots, error); });
}

bool ParseTemplateText(std::string_view text, std::string_view source, Template& out, std::string& error) {
  return Guarded(source, error, [&] { return ParseTemplateJson(text, source, out, error); });
}

// Follows the references held by the components in the trees and loads the assets they name,
// stopping at the first problem. It needs the complete list of roots, because paths start at the
// top and not at the object holding the reference.
bool CheckReferences(const std::vector<ObjectSpec>& roots, std::string_view source, std::string& error) {
  auto& reg = TypeRegistry::Global();
  // Siblings may share a name (a table's four legs) as long as no path
  // passes through it: a reference to "Table/Leg" would pick one of them
  // by file order, so it is refused as ambiguous.
  std::string ambiguous;
  auto find = [&](const std::string& path) -> const ObjectSpec* {
    ambiguous.clear();
    // The part before the first slash names a root and the rest is walked child by child. Without
    // a slash, substr takes the whole path as the root's name.
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    const ObjectSpec* found = nullptr;
    for (auto& r : roots) {
      if (r.name != head) continue;
      const ObjectSpec* cur = &r;
      if (slash != std::string::npos) {
        std::stringstream ss(path.substr(slash + 1));
        std::string part;
        while (cur && std::getline(ss, part, '/')) {
          const auto named = [&](auto& c) { return c.name == part; };
          auto it = std::find_if(cur->children.begin(), cur->children.end(), named);
          if (it != cur->children.end() && std::find_if(std::next(it), cur->children.end(), named) != cur->children.end()) {
            ambiguous = "more than one object named '" + part + "' is there";
            return nullptr;
          }
          cur = it == cur->children.end() ? nullptr : &*it;
        }
      }
      // Two roots of the same name clash only if the path can be followed through both. With two
      // "Table" roots of which one has a "Leg", "Table/Leg" is clear, but "Table" alone is
      // ambiguous.
      if (cur && found) {
        ambiguous = "more than one object at the top is named '" + head + "'";
        return nullptr;
      }
      if (cur) found = cur;
    }
    return found;
  };
  // Checks one value against its field's type. Plain numbers, strings and empty references match
  // none of the branches and pass.
  std::function<bool(const Value&, const FieldType&, std::string&)> check = [&](const Value& v, const FieldType& t,
                                                                                std::string& why) {
    if (auto* p = v.As<ObjectPath>()) {
      const ObjectSpec* target = find(p->path);
      if (!target) {
        why = "reference to '" + p->path + "' " + (ambiguous.empty() ? "names no object" : "is ambiguous: " + ambiguous);
        return false;
      }
      // A component reference still names an object; that object must carry a component of the
      // wanted type or of one derived from it. For an object reference it is enough that the
      // object exists.
      if (t.kind == FieldKind::Component) {
        bool has = std::any_of(target->components.begin(), target->components.end(),
                               [&](auto& c) { return reg.IsA(c.type, t.refType); });
        if (!has) {
          why = "'" + p->path + "' has no " + t.refType;
          return false;
        }
      }
      return true;
    }
    if (auto* a = v.As<AssetPath>()) {
      // Loading here keeps the slow part in the frames a loading bar shows,
      // and a missing asset fails the load before anything is created.
      return static_cast<bool>(Assets::LoadAny(t.refType, a->path, why));
    }
    if (auto* list = v.As<ValueList>()) {
      for (size_t i = 0; i < list->size(); ++i)
        if (!check((*list)[i], *t.element, why)) {
          why = "element " + std::to_string(i) + ": " + why;
          return false;
        }
    }
    if (auto* b = v.As<Binding>()) {
      if (b->target && !check(*b->target, FieldType{FieldKind::Object}, why)) return false;
      // Passing the argument as an Object field is harmless for other kinds: a number, a string or
      // a bool meets no branch in `check`, so only an object path is really looked up.
      if (b->argument && !check(*b->argument, FieldType{FieldKind::Object}, why)) return false;
    }
    return true;
  };
  std::function<bool(const ObjectSpec&, const std::string&)> walk = [&](const ObjectSpec& s, const std::string& path) {
    for (auto& c : s.components)
      for (auto& [name, value] : c.fields) {
        const FieldInfo* f = reg.FindField(c.type, name);
        std::string why;
        // Names in the message follow the tree, so an error reads source, object path, Type.field
        // and then the reason.
        if (f && !check(value, f->type, why)) {
          error = std::string(source) + ": " + path + ": " + c.type + "." + name + ": " + why;
          return false;
        }
      }
    for (auto& ch : s.children)
      if (!walk(ch, path + "/" + ch.name)) return false;
    return true;
  };
  for (auto& r : roots)
    if (!walk(r, r.name)) return false;
  return true;
}

// Teaches Assets to load templates, and has to run before a document that places one is parsed.
// The loader reports failure by a null result with `error` set.
void RegisterSceneLoaders() {
  Assets::RegisterLoader(Template::kAssetKind, [](std::string_view path, std::string& error) -> std::shared_ptr<const void> {
    auto file = Assets::Resolve(path, ".json", &error);
    if (file.empty()) return nullptr;
    std::string text;
    if (!ReadFile(file, text, error)) {
      error = "template '" + std::string(path) + "' not found (" + DisplayName(file) + ")";
      return nullptr;
    }
    auto t = std::make_shared<Template>();
    // When this load was started by Object, the parse runs inside that call, which is how the
    // depth and the open templates carry over from file to file.
    if (!ParseTemplateText(text, DisplayName(file), *t, error)) return nullptr;
    return t;
  });
}

// An empty result can mean a failure or a list without scenes; only `error` tells them apart. The
// names are not compared with the scene files.
std::vector<std::string> LoadBuildList(std::string& error) {
  auto file = Assets::Root() / "scenes" / "build.json";
  std::string text;
  if (!ReadFile(file, text, error)) return {};
  json j;
  if (!ParseJson(text, DisplayName(file), j, error)) return {};
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = DisplayName(file) + ": expected {\"scenes\": [\"Name\", ...]}";
    return {};
  }
  std::vector<std::string> out;
  for (auto& s : j["scenes"]) {
    if (!s.is_string()) {
      error = DisplayName(file) + ": scenes: expected names";
      return {};
    }
    out.push_back(s.get<std::string>());
  }
  return out;
}

namespace {

// Preparation is split into steps so a loading bar has frames to show: read,
// parse, then check references root by root, never fewer than kMinSteps.
class JsonLoadJob : public SceneLoadJob {
 public:
  // A small scene would otherwise finish in too few calls for the bar to be seen moving.
  static constexpr int kMinSteps = 6;
  explicit JsonLoadJob(std::filesystem::path file) : file_(std::move(file)) {}

  // Does one step and returns the share done. A failure also returns 1, so the caller has to look
  // at `error` before it takes 1 for success.
  float Advance(std::string& error) override {
    ++step_;
    if (step_ == 1) {
      std::string text;
      if (!ReadFile(file_, text, error)) return 1;
      // Placed templates are loaded within this parse, together with the assets they refer to, so
      // the first step can be much longer than the ones after it.
      if (!ParseSceneText(text, DisplayName(file_), roots_, error)) return 1;
      // Known only after parsing. Three roots give max(6, 5) = 6 steps, ten roots give 12.
      total_ = std::max<int>(kMinSteps, static_cast<int>(roots_.size()) + 2);
      return Fraction();
    }
    // The steps in between only move the bar; the references of all roots are checked together in
    // this last one.
    if (step_ == total_ && !checked_) {
      checked_ = true;
      if (!CheckReferences(roots_, DisplayName(file_), error)) return 1;
    }
    return Fraction();
  }

  // Meant to follow an Advance that reached 1 without an error, since it builds from the parsed
  // roots_. The specs are pointers into roots_, which must stay unchanged while BuildObjects runs.
  bool Instantiate(Engine& engine, Scene& scene, std::string& error) override {
    std::vector<SceneObject*> created, roots;
    std::vector<const ObjectSpec*> specs;
    for (auto& r : roots_) specs.push_back(&r);
    if (!BuildObjects(engine, specs, &scene, nullptr, created, roots, error)) {
      error = DisplayName(file_) + ": " + error;
      return false;
    }
    return true;
  }

 private:
  // total_ is 0 until the first step has parsed the file, which would otherwise divide by zero.
  // The min holds the result at 1 if Advance is called after the last step.
  float Fraction() const { return total_ ? std::min(1.0f, static_cast<float>(step_) / static_cast<float>(total_)) : 0; }
  std::filesystem::path file_;
  std::vector<ObjectSpec> roots_;
  int step_ = 0;
  int total_ = 0;
  bool checked_ = false;
};

class JsonSceneSource : public SceneSource {
 public:
  // Only finds the file, so an unknown name fails at once; a fault in its contents shows up in the
  // job's first Advance.
  std::unique_ptr<SceneLoadJob> Begin(std::string_view name, std::string& error) override {
    auto file = Assets::Resolve("Scenes/" + std::string(name), ".json", &error);
    if (file.empty()) return nullptr;
    if (!std::filesystem::exists(file)) {
      error = "no scene named '" + std::string(name) + "' (" + DisplayName(file) + ")";
      return nullptr;
    }
    return std::make_unique<JsonLoadJob>(file);
  }
};

}  // namespace

std::unique_ptr<SceneSource> MakeJsonSceneSource() { return std::make_unique<JsonSceneSource>(); }

}  // namespace hc
