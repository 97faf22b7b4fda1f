/*
 * Turns JSON text into a controller and provides the name lookups used while doing so. The parse
 * entry point fills one controller in a fixed order: parameters, state names, state bodies,
 * any-state transitions, default state. Each stage resolves names against what the earlier ones
 * stored, so the order can't be changed freely. The readers report bad input by throwing a field
 * path with a reason, which the entry point catches and turns into the error string and a null
 * result.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/animation/AnimationClip.h"
#include "platform/core/JsonRead.h"

namespace hc {

// Linear scan by exact name that returns the index conditions store, or -1. The parser also uses
// the -1 result to detect duplicate names before adding a parameter.
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// Walks the states in order and keeps the first occurrence of each pointer, so two states sharing
// one clip object yield one entry. The pointers are borrowed: the states' shared pointers own the
// clips, so the list shouldn't outlive the controller without another owner.
std::vector<const AnimationClip*> AnimatorController::Clips() const {
  std::vector<const AnimationClip*> out;
  // States that use a blend tree have a null clip of their own, and the null test keeps that out
  // of the list.
  auto add = [&](const AnimationClip* c) {
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  };
  for (const auto& s : states) {
    add(s.clip.get());
    if (s.blendTree)
      for (const auto& c : s.blendTree->children) add(c.clip.get());
  }
  return out;
}

namespace {
using jsonread::Json;
using jsonread::BadField;
using jsonread::FieldError;
using jsonread::Join;
using jsonread::Index;
using jsonread::Number;
using jsonread::NumberOr;
using jsonread::BoolOr;
using jsonread::String;
using jsonread::StringOr;
using jsonread::Array;
using jsonread::Object;
using jsonread::ToValue;

// Readers for the parts that refer to other things by name. It holds references only, so it sees
// parameters and states as they are added to the controller, and both referenced objects must
// outlive it.
struct Parser {
  const AnimatorController& ctl;
  const ClipResolver& clips;

  std::shared_ptr<const AnimationClip> Clip(const Json& j, const std::string& field) const {
    std::string path = String(j, field);
    std::string err;
    // Calling an empty std::function throws std::bad_function_call, which the entry point doesn't
    // catch, so an empty resolver is treated as a clip that did not load.
    auto clip = clips ? clips(path, err) : nullptr;
    if (!clip) throw BadField{field, "clip \"" + path + "\" did not load" + (err.empty() ? "" : ": " + err)};
    return clip;
  }

  // Resolves a parameter name to its index and, if `type` is non-null, writes its type there. An
  // unknown name throws before `type` is written, so callers may pass an uninitialised variable.
  int Parameter(const Json& j, const std::string& field, ParameterType* type) const {
    std::string n = String(j, field);
    int i = ctl.FindParameter(n);
    if (i < 0) throw BadField{field, "no parameter named \"" + n + "\""};
    if (type) *type = ctl.parameters[size_t(i)].type;
    return i;
  }

  // Needs every state name to be registered already; the entry point therefore runs its naming
  // pass before reading any transition.
  int State(const Json& j, const std::string& field) const {
    std::string n = String(j, field);
    int i = ctl.FindState(n);
    if (i < 0) throw BadField{field, "no state named \"" + n + "\""};
    return i;
  }

  // The type of the named parameter, not the JSON keys, decides which form of condition is read. A
  // trigger needs no comparison key at all, and its `value` stays 0.
  Condition ReadCondition(const Json& j, const std::string& field) const {
    Object(j, field);
    auto p = j.find("parameter");
    if (p == j.end()) throw BadField{Join(field, "parameter"), "missing"};
    ParameterType type;
    Condition c;
    c.parameter = Parameter(*p, Join(field, "parameter"), &type);
    if (type == ParameterType::Trigger) {
      c.mode = Condition::Mode::Trigger;
    } else if (type == ParameterType::Bool) {
      // Without "equals" a bool condition means "is true"; {"equals": false} gives IsFalse.
      c.mode = BoolOr(j, "equals", field, true) ? Condition::Mode::IsTrue : Condition::Mode::IsFalse;
    } else if (j.contains("greater")) {
      // The keys are tried in a fixed order and the first one present wins, so {"greater": 1,
      // "less": 5} becomes Greater with value 1. The contains() test must come first, because
      // operator[] on a const object requires the key to exist.
      c.mode = Condition::Mode::Greater;
      c.value = Number(j["greater"], Join(field, "greater"));
    } else if (j.contains("less")) {
      c.mode = Condition::Mode::Less;
      c.value = Number(j["less"], Join(field, "less"));
    } else if (j.contains("equals")) {
      c.mode = Condition::Mode::Equals;
      c.value = Number(j["equals"], Join(field, "equals"));
    } else if (j.contains("notEquals")) {
      c.mode = Condition::Mode::NotEquals;
      c.value = Number(j["notEquals"], Join(field, "notEquals"));
    } else {
      throw BadField{field, "a float condition needs \"greater\", \"less\", \"equals\" or \"notEquals\""};
    }
    return c;
  }

  // Used for both state and any-state transitions, so the same checks apply to both.
  Transition ReadTransition(const Json& j, const std::string& field) const {
    Object(j, field);
    Transition t;
    auto to = j.find("to");
    if (to == j.end()) throw BadField{Join(field, "to"), "missing (a state name)"};
    t.to = State(*to, Join(field, "to"));
    if (auto c = j.find("conditions"); c != j.end()) {
      Array(*c, Join(field, "conditions"));
      for (size_t i = 0; i < c->size(); ++i)
        t.conditions.push_back(ReadCondition((*c)[i], Index(Join(field, "conditions"), i)));
    }
    // Presence of the key is what turns the exit time on; an explicit 0 therefore differs from
    // leaving it out. Values above 1 are accepted, as normalized time counts loops.
    if (auto e = j.find("exitTime"); e != j.end()) {
      t.hasExitTime = true;
      t.exitTime = Number(*e, Join(field, "exitTime"));
      if (t.exitTime < 0) throw BadField{Join(field, "exitTime"), "expected a normalized time of 0 or more"};
    }
    t.duration = NumberOr(j, "duration", field, 0);
    if (t.duration < 0) throw BadField{Join(field, "duration"), "expected seconds of 0 or more"};
    t.offset = NumberOr(j, "offset", field, 0);
    t.canTransitionToSelf = BoolOr(j, "canTransitionToSelf", field, false);
    // {"to": "Run"} alone is rejected, while {"to": "Run", "exitTime": 0.9} passes with no
    // conditions. The check has to follow both reads above.
    if (t.conditions.empty() && !t.hasExitTime)
      throw BadField{field, "a transition needs conditions or an exitTime"};
    return t;
  }

  // Reads the kind first, since it decides how many parameters are expected and whether children
  // carry a threshold or a position.
  std::unique_ptr<BlendTree> ReadBlendTree(const Json& j, const std::string& field) const {
    Object(j, field);
    auto tree = std::make_unique<BlendTree>();
    std::string kind = StringOr(j, "type", field, "1D");
    if (kind == "1D") tree->kind = BlendTree::Kind::OneD;
    else if (kind == "2D") tree->kind = BlendTree::Kind::TwoD;
    else throw BadField{Join(field, "type"), "expected \"1D\" or \"2D\""};
    auto params = j.find("parameters");
    if (params == j.end()) throw BadField{Join(field, "parameters"), "missing"};
    Array(*params, Join(field, "parameters"));
    size_t want = tree->kind == BlendTree::Kind::OneD ? 1 : 2;
    if (params->size() != want)
      throw BadField{Join(field, "parameters"), want == 1 ? "a 1D tree takes one parameter" : "a 2D tree takes two"};
    // Blend parameters are stored by name, unlike conditions, which store an index. The lookup
    // here still proves that the name exists and is a float.
    for (size_t i = 0; i < want; ++i) {
      ParameterType type;
      int p = Parameter((*params)[i], Index(Join(field, "parameters"), i), &type);
      if (type != ParameterType::Float)
        throw BadField{Index(Join(field, "parameters"), i), "blend parameters must be floats"};
      (i == 0 ? tree->parameterX : tree->parameterY) = ctl.parameters[size_t(p)].name;
    }
    auto children = j.find("children");
    if (children == j.end() || !children->is_array() || children->empty())
      throw BadField{Join(field, "children"), "expected a list of at least one child"};
    for (size_t i = 0; i < children->size(); ++i) {
      std::string f = Index(Join(field, "children"), i);
      const Json& c = Object((*children)[i], f);
      BlendChild child;
      auto clip = c.find("clip");
      if (clip == c.end()) throw BadField{Join(f, "clip"), "missing"};
      child.clip = Clip(*clip, Join(f, "clip"));
      child.speed = NumberOr(c, "speed", f, 1);
      // Only the placement key that fits the kind is read: a missing threshold defaults to 0, but
      // a 2D child must give its position as exactly two numbers.
      if (tree->kind == BlendTree::Kind::OneD) {
        child.threshold = NumberOr(c, "threshold", f, 0);
      } else {
        auto pos = c.find("position");
        if (pos == c.end() || !pos->is_array() || pos->size() != 2)
          throw BadField{Join(f, "position"), "expected [x, y]"};
        child.position = Vec2(Number((*pos)[0], Join(f, "position")), Number((*pos)[1], Join(f, "position")));
      }
      tree->children.push_back(std::move(child));
    }
    // Leaves 1D children in ascending threshold order whatever the file order: 2, 0, 1 becomes 0,
    // 1, 2. The stable sort keeps children with equal thresholds in file order.
    if (tree->kind == BlendTree::Kind::OneD) {
      std::stable_sort(tree->children.begin(), tree->children.end(),
                       [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    }
    return tree;
  }

  // The type name is only checked for being present as a string here; whether such a hook is
  // registered is not tested at this point.
  HookSpec ReadHook(const Json& j, const std::string& field) const {
    Object(j, field);
    HookSpec h;
    auto type = j.find("type");
    if (type == j.end()) throw BadField{Join(field, "type"), "missing (a registered state hook type)"};
    h.type = String(*type, Join(field, "type"));
    if (auto f = j.find("fields"); f != j.end()) {
      Object(*f, Join(field, "fields"));
      for (auto it = f->begin(); it != f->end(); ++it)
        h.fields.emplace_back(it.key(), ToValue(it.value(), Join(Join(field, "fields"), it.key())));
    }
    return h;
  }
};

// Stands outside the parser struct because a parameter refers to nothing else in the controller.
ParameterDef ReadParameter(const Json& j, const std::string& field) {
  Object(j, field);
  ParameterDef p;
  auto n = j.find("name");
  if (n == j.end()) throw BadField{Join(field, "name"), "missing"};
  p.name = String(*n, Join(field, "name"));
  std::string type = StringOr(j, "type", field, "float");
  if (type == "float") {
    p.type = ParameterType::Float;
    p.defaultValue = NumberOr(j, "default", field, 0);
  } else if (type == "bool") {
    p.type = ParameterType::Bool;
    // Bools share the float default field, so true is stored as 1 and false as 0.
    p.defaultValue = BoolOr(j, "default", field, false) ? 1.0f : 0.0f;
  } else if (type == "trigger") {
    // A "default" key on a trigger is not read; its default value stays 0.
    p.type = ParameterType::Trigger;
  } else {
    throw BadField{Join(field, "type"), "expected \"float\", \"bool\" or \"trigger\""};
  }
  return p;
}

}  // namespace

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, std::string_view file,
                                                            const ClipResolver& clips, std::string& error) {
  // The `false` argument turns off parse exceptions, so malformed text comes back as a discarded
  // value and is reported just below.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = std::string(file) + ": not valid JSON";
    return nullptr;
  }
  auto ctl = std::make_shared<AnimatorController>();
  Parser parser{*ctl, clips};
  try {
    Object(root, "(top level)");
    ctl->name = StringOr(root, "name", "", std::string(file));
    if (auto it = root.find("parameters"); it != root.end()) {
      Array(*it, "parameters");
      for (size_t i = 0; i < it->size(); ++i) {
        ParameterDef p = ReadParameter((*it)[i], Index("parameters", i));
        // Checked before the push, so the new parameter can't match itself. Unique names keep each
        // lookup unambiguous.
        if (ctl->FindParameter(p.name) >= 0)
          throw BadField{Index("parameters", i), "a second parameter named \"" + p.name + "\""};
        ctl->parameters.push_back(std::move(p));
      }
    }
    auto states = root.find("states");
    if (states == root.end() || !states->is_array() || states->empty())
      throw BadField{"states", "expected a list of at least one state"};
    // Names first, so transitions may point forward.
    for (size_t i = 0; i < states->size(); ++i) {
      std::string f = Index("states", i);
      const Json& s = Object((*states)[i], f);
      auto n = s.find("name");
      if (n == s.end()) throw BadField{Join(f, "name"), "missing"};
      StateDef def;
      def.name = String(*n, Join(f, "name"));
      if (ctl->FindState(def.name) >= 0) throw BadField{Join(f, "name"), "a second state named \"" + def.name + "\""};
      ctl->states.push_back(std::move(def));
    }
    for (size_t i = 0; i < states->size(); ++i) {
      std::string f = Index("states", i);
      const Json& s = (*states)[i];
      // This reference stays valid because the second pass adds no states. The naming pass pushed
      // exactly one state per JSON entry, so index i means the same state in both.
      StateDef& def = ctl->states[i];
      auto clip = s.find("clip");
      auto tree = s.find("blendTree");
      // The two "is missing" tests are equal both when neither key is present and when both are,
      // so this one comparison rejects either case.
      if ((clip == s.end()) == (tree == s.end())) throw BadField{f, "a state needs either \"clip\" or \"blendTree\""};
      if (clip != s.end()) def.clip = parser.Clip(*clip, Join(f, "clip"));
      else def.blendTree = parser.ReadBlendTree(*tree, Join(f, "blendTree"));
      def.speed = NumberOr(s, "speed", f, 1);
      if (auto t = s.find("transitions"); t != s.end()) {
        Array(*t, Join(f, "transitions"));
        for (size_t k = 0; k < t->size(); ++k)
          def.transitions.push_back(parser.ReadTransition((*t)[k], Index(Join(f, "transitions"), k)));
      }
      if (auto h = s.find("hooks"); h != s.end()) {
        Array(*h, Join(f, "hooks"));
        for (size_t k = 0; k < h->size(); ++k) def.hooks.push_back(parser.ReadHook((*h)[k], Index(Join(f, "hooks"), k)));
      }
    }
    if (auto it = root.find("anyState"); it != root.end()) {
      Array(*it, "anyState");
      for (size_t k = 0; k < it->size(); ++k) ctl->anyState.push_back(parser.ReadTransition((*it)[k], Index("anyState", k)));
    }
    // When the key is absent the index stays 0, the first state in the file, which exists because
    // an empty state list was rejected above.
    if (auto it = root.find("defaultState"); it != root.end()) ctl->defaultState = parser.State(*it, "defaultState");
    return ctl;
  } catch (const BadField& bad) {
    // Any failure ends at the null return below, and the partly filled controller is released with
    // its local pointer. `error` is not touched on success, so callers should test the returned
    // pointer.
    error = FieldError(file, bad);
  } catch (const Json::exception& e) {
    error = std::string(file) + ": " + e.what();
  }
  return nullptr;
}

}  // namespace hc
