/*
 * Turns a scenario script into commands and runs them against the live game. ParseScenario splits
 * the text line by line, looks each command up in the table that Register fills and refuses a bad
 * line before anything runs, so registration has to come first. ScenarioRunner then calls the
 * handlers in script order; a handler that answers Waiting is called again at the next Step, one
 * that fails ends the script with a report. Handlers that read or change the game find their
 * objects and fields through ResolveTarget and ResolveField, which work on the current Engine and
 * the TypeRegistry.
 */
#include "app/Scenario.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

// Writes the command back as a line that SplitScenarioLine reads into the same words, quoting only
// where it must. The word say "hi" comes out as "say \"hi\"", while a\b stays bare, because a
// backslash means something only inside quotes.
std::string ScenarioCommand::Text() const {
  std::string s;
  for (size_t i = 0; i < words.size(); ++i) {
    // A word starting with '#' would read back as a comment, a '\r' as a blank.
    bool quote = words[i].empty() || words[i][0] == '#' || words[i].find_first_of(" \t\r\"\n") != std::string::npos;
    std::string w = words[i];
    if (quote) {
      std::string q = "\"";
      for (char c : w) {
        if (c == '\n') {
          q += "\\n";
          continue;
        }
        // Escapes are added only in a quoted word; in a bare one the reader would take the extra
        // backslash as part of the word.
        if (c == '"' || c == '\\') q += '\\';
        q += c;
      }
      w = q + "\"";
    }
    s += (i ? " " : "") + w;
  }
  return s;
}

// Quotes, comments and blanks count only where a word begins: a#b is one word, and a quote in the
// middle of a bare word is an ordinary character. A pair of quotes with nothing between them gives
// an empty word, which is how a script passes an empty argument. On failure words holds what was
// read before the error.
bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '\\') {
          // A backslash that ends the line has nothing to escape; leaving the loop with closed
          // still false reports it as an unterminated quote.
          if (i >= line.size()) break;
          char e = line[i++];
          // \n lets a script name a label that breaks over two lines.
          if (e == 'n') {
            w += '\n';
            continue;
          }
          if (e != '"' && e != '\\') {
            error = std::string("unknown escape \\") + e + " (only \\\", \\\\ and \\n)";
            return false;
          }
          w += e;
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          w += d;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    words.push_back(std::move(w));
  }
  return true;
}

// True only when the whole word is a number: "5x" and an empty word are refused. Unlike
// ReadScenarioSeconds it writes out even when it returns false, and it lets "inf" and "nan"
// through, so a caller that needs a finite value has to test for that itself.
bool ParseFloat(const std::string& word, float& out) {
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return end != word.c_str() && !*end;
}

// Stops at the first bad line, with file and line number in error. The commands parsed before it
// stay in out, so out is a script only when this returns true.
bool ParseScenario(const std::string& text, const std::string& file, std::vector<ScenarioCommand>& out,
                   std::string& error) {
  auto& cmds = ScenarioCommands::Global();
  std::istringstream in(text);
  std::string line;
  int n = 0;
  out.clear();
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++n;
    ScenarioCommand c{file, n, {}};
    std::string why;
    if (!SplitScenarioLine(line, c.words, why)) {
      error = file + ":" + std::to_string(n) + ": " + why;
      return false;
    }
    if (c.words.empty()) continue;
    // "expect text" and friends: the second word names the kind.
    std::string name = c.words[0];
    // How many words make up the name, and so are not arguments: "expect active Door true" has
    // four words, two of them the name, which leaves two arguments.
    int skip = 1;
    if (name == "expect" && c.words.size() >= 2) {
      name += " " + c.words[1];
      skip = 2;
    }
    const ScenarioCommandInfo* info = cmds.Find(name);
    if (!info) {
      error = file + ":" + std::to_string(n) + ": unknown command '" + name + "'";
      return false;
    }
    int args = static_cast<int>(c.words.size()) - skip;
    // A negative maxArgs means no upper limit.
    if (args < info->minArgs || (info->maxArgs >= 0 && args > info->maxArgs)) {
      error = file + ":" + std::to_string(n) + ": '" + name + "' takes " + std::to_string(info->minArgs) +
              (info->maxArgs == info->minArgs ? "" : info->maxArgs < 0 ? " or more" : " to " + std::to_string(info->maxArgs)) +
              " arguments, got " + std::to_string(args);
      return false;
    }
    // Runs after the argument count has passed, so a check may index the required arguments
    // without looking at the size; only optional ones need a test.
    if (info->check) {
      if (std::string bad = info->check(c); !bad.empty()) {
        error = file + ":" + std::to_string(n) + ": '" + name + "': " + bad;
        return false;
      }
    }
    out.push_back(std::move(c));
  }
  if (out.empty()) {
    error = file + ":" + std::to_string(std::max(n, 1)) + ": no command in the script";
    return false;
  }
  return true;
}

// Leaves out untouched on failure, which ParseSeconds relies on to keep its fallback. Negative
// numbers, "inf", "nan" and anything above kMaxScenarioSeconds are refused.
bool ReadScenarioSeconds(const std::string& word, double& out) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  const double v = std::strtod(word.c_str(), &end);
  if (end == word.c_str() || *end || errno == ERANGE || !std::isfinite(v) || v < 0 || v > kMaxScenarioSeconds)
    return false;
  out = v;
  return true;
}

// Takes a whole decimal number from lo to hi, both included. Trailing characters, as in "5x", and
// a value too large for long long are refused, and out is then left as it was.
bool ReadScenarioWholeNumber(const std::string& word, long long lo, long long hi, long long& out) {
  long long v = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  if (first != last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || first == last || v < lo || v > hi) return false;
  out = v;
  return true;
}

namespace {
// A stream drops trailing zeros, so a limit of 90 prints as "90" where std::to_string would print
// "90.000000".
std::string ShortestSeconds(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}
}  // namespace

// Checks words from up to but not including to, and stops at the end of the line, so a missing
// optional timeout passes. For wait-scene the range 2 to 3 covers just the timeout. Empty when
// fine, else the complaint.
std::string CheckScenarioSeconds(const ScenarioCommand& c, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to && i < c.words.size(); ++i)
    if (!ReadScenarioSeconds(c.words[i], s))
      return "'" + c.words[i] + "' is not a number of seconds (0 to " + ShortestSeconds(kMaxScenarioSeconds) + ")";
  return {};
}

// Built at the first call, so it is ready whichever caller comes first.
ScenarioCommands& ScenarioCommands::Global() {
  static ScenarioCommands commands;
  return commands;
}

void ScenarioCommands::Register(const std::string& name, int minArgs, int maxArgs, ScenarioHandler run,
                                ScenarioCheck check) {
  // Registering a name a second time replaces the earlier command.
  commands_[name] = {minArgs, maxArgs, std::move(run), std::move(check)};
}

// Null for an unknown name. The pointer leads into the table itself, so registering the same name
// again changes what it shows.
const ScenarioCommandInfo* ScenarioCommands::Find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

// --- targets and fields -----------------------------------------------------

namespace {

// The engine's own lookup by type name comes first; only when it finds nothing are the components
// walked for one whose type derives from the given one, passing over those being removed. Which of
// several is returned depends on the engine's order, so scripts should name a path when it
// matters.
Component* AnyInstance(const std::string& type) {
  Engine& e = Engine::Current();
  if (Component* c = e.FindComponent(type)) return c;
  auto& reg = TypeRegistry::Global();
  for (auto* c : e.AllComponents())
    if (!c->IsRemoving() && reg.IsA(c->TypeName(), type)) return c;
  return nullptr;
}

}  // namespace

std::optional<ScenarioTarget> ResolveTarget(const std::string& text, std::string& error) {
  auto& reg = TypeRegistry::Global();
  size_t dot = text.find('.');
  std::string head = text.substr(0, dot);
  if (reg.Find(head) && text.find('/') == std::string::npos) {
    if (dot == std::string::npos) {
      Component* c = AnyInstance(head);
      if (!c) {
        error = "no " + head + " in the scene";
        return std::nullopt;
      }
      return ScenarioTarget{&c->Owner(), c};
    }
    std::string field = text.substr(dot + 1);
    const FieldInfo* f = reg.FindField(head, field);
    if (!f) {
      error = head + " has no field '" + field + "'";
      return std::nullopt;
    }
    // A static field is read without an instance, so it resolves even when no such component is in
    // the scene.
    Component* c = f->isStatic ? nullptr : AnyInstance(head);
    if (!f->isStatic && !c) {
      error = "no " + head + " in the scene";
      return std::nullopt;
    }
    Value v = f->get(c);
    if (auto* id = v.As<ObjectId>()) {
      auto* o = static_cast<SceneObject*>(HandleTable::Resolve(id->handle));
      if (o) return ScenarioTarget{o, nullptr};
    } else if (auto* cid = v.As<ComponentId>()) {
      auto* comp = static_cast<Component*>(HandleTable::Resolve(cid->handle));
      if (comp) return ScenarioTarget{&comp->Owner(), comp};
    } else {
      error = head + "." + field + " holds no object";
      return std::nullopt;
    }
    // Reached when the field is of the right kind but its handle no longer, or does not yet, lead
    // to an object.
    error = head + "." + field + " is empty";
    return std::nullopt;
  }
  SceneObject* o = Engine::Current().FindByPath(text);
  // A path without a slash skips the search below and keeps the object that FindByPath gave.
  const size_t slash = text.find('/');
  if (o && slash != std::string::npos && !o->ActiveInHierarchy()) {
    // A level's template waits inactive beside the running copy of the same
    // name: inside it, the live object, when there is one, is the one a
    // player sees. The bare name still means the definition, which is what
    // the level reads its values from.
    const std::string root = text.substr(0, slash);
    for (SceneObject* r : Engine::Current().AllObjects()) {
      // Only an active root with the template's name counts. For "Level/Door" the root sought is
      // "Level" and the child "Door"; if no such live child turns up, the inactive object found
      // first stays the answer.
      if (r->Parent() || r->name != root || r->IsRemoving() || !r->ActiveInHierarchy()) continue;
      SceneObject* live = r->FindChild(text.substr(slash + 1));
      if (live && !live->IsRemoving() && live->ActiveInHierarchy()) {
        o = live;
        break;
      }
    }
  }
  if (!o) {
    error = "no object at '" + text + "'";
    return std::nullopt;
  }
  return ScenarioTarget{o, nullptr};
}

namespace {

// A field read from a target: its value, and where to write it back.
struct FieldRef {
  Value value;
  // Set for a registered field, which is then written through info->set. Null means one of the
  // object's built-in fields, named by objectField and written through object.
  const FieldInfo* info = nullptr;
  // Null for a static field, which belongs to no instance.
  Component* owner = nullptr;
  SceneObject* object = nullptr;
  std::string objectField;  // position.x and friends
};

// The built-in fields that belong to the object and not to a component. "active" takes the parents
// into account and "activeSelf" does not, so an object switched on under an inactive parent still
// reads active as false. Leaves out alone when the name is not one of these.
bool ObjectField(SceneObject* o, const std::string& field, Value& out) {
  Vec3 p = o->Position();
  Vec3 e = o->EulerAngles();
  if (field == "position.x") out = p.x;
  else if (field == "position.y") out = p.y;
  else if (field == "position.z") out = p.z;
  else if (field == "eulerAngles.x") out = e.x;
  else if (field == "eulerAngles.y") out = e.y;
  else if (field == "eulerAngles.z") out = e.z;
  else if (field == "active") out = o->ActiveInHierarchy();
  else if (field == "activeSelf") out = o->ActiveSelf();
  else if (field == "name") out = o->name;
  else if (field == "tag") out = o->tag;
  else if (field == "childCount") out = o->ChildCount();
  else return false;
  return true;
}

// The order decides who wins when names clash: the component the target named, then the object's
// built-in fields, then its components in turn. A component field called "name" is therefore
// reached only by naming that component.
bool FindFieldOn(const ScenarioTarget& t, const std::string& field, FieldRef& out) {
  auto& reg = TypeRegistry::Global();
  auto tryComponent = [&](Component* c) {
    if (const FieldInfo* f = reg.FindField(c->TypeName(), field)) {
      out = {f->get(c), f, c, t.object, {}};
      return true;
    }
    return false;
  };
  if (t.component && tryComponent(t.component)) return true;
  if (t.object) {
    if (ObjectField(t.object, field, out.value)) {
      out.object = t.object;
      out.objectField = field;
      return true;
    }
    for (auto& c : t.object->Components())
      if (tryComponent(c.get())) return true;
  }
  return false;
}

// "A.B.C": tries target "A" with field "B.C", then "A.B" with "C", and so on;
// also Type.staticField.
bool ResolveField(const std::string& text, FieldRef& out, std::string& error) {
  // Static fields are tried first, because they need no object in the scene and the loop below
  // would look for one.
  auto& reg = TypeRegistry::Global();
  size_t dot = text.find('.');
  if (dot != std::string::npos) {
    std::string type = text.substr(0, dot), rest = text.substr(dot + 1);
    if (const FieldInfo* f = reg.FindField(type, rest); f && f->isStatic) {
      out = {f->get(nullptr), f, nullptr, nullptr, {}};
      return true;
    }
  }
  std::string lastError = "no field in '" + text + "'";
  // Moves the split one dot to the right each time. For "Level/Cat.position.x" the first split
  // already gives the target "Level/Cat" and the field "position.x"; in a chain such as
  // Type.reference.field, the first split fails and the second follows the reference. The error
  // that remains is that of the last split tried.
  for (size_t pos = text.find('.'); pos != std::string::npos; pos = text.find('.', pos + 1)) {
    std::string target = text.substr(0, pos), field = text.substr(pos + 1);
    std::string why;
    auto t = ResolveTarget(target, why);
    if (!t) {
      lastError = why;
      continue;
    }
    if (FindFieldOn(*t, field, out)) return true;
    lastError = "'" + target + "' has no field '" + field + "'";
  }
  error = lastError;
  return false;
}

// Reads VALUE as the kind the field holds.
bool ParseValueFor(const Value& like, const std::string& text, Value& out) {
  char* end = nullptr;
  if (like.Is<bool>()) {
    if (text == "true") out = true;
    else if (text == "false") out = false;
    else return false;
    return true;
  }
  if (like.Is<int>()) {
    long v = std::strtol(text.c_str(), &end, 10);
    // "2.5" stops at the point and is refused here; ExpectedFor counts on that to read it as a
    // float next.
    if (end == text.c_str() || *end) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (like.Is<float>()) {
    float v = 0;
    if (!ParseFloat(text, v)) return false;
    out = v;
    return true;
  }
  if (like.Is<std::string>() || like.IsNull()) {
    out = text;
    return true;
  }
  // Other kinds, object references among them, cannot be written as text.
  return false;
}

// Numbers compare by value, everything else, flags included, as text, where only = and != can
// hold. Once a float is involved, values within 1e-4 are equal, and the strict operators respect
// that: 1.00005 > 1 is false while 1.00005 >= 1 is true.
bool Compare(const Value& actual, const std::string& op, const Value& expected) {
  double a, b;
  if (actual.AsNumber(a) && expected.AsNumber(b) && !actual.Is<bool>()) {
    bool eq = (actual.Is<float>() || expected.Is<float>()) ? std::fabs(a - b) <= 1e-4 : a == b;
    if (op == "=") return eq;
    if (op == "!=") return !eq;
    if (op == "<") return a < b && !eq;
    if (op == "<=") return a <= b || eq;
    if (op == ">") return a > b && !eq;
    if (op == ">=") return a >= b || eq;
    return false;
  }
  bool eq = actual.ToString() == expected.ToString();
  if (op == "=") return eq;
  if (op == "!=") return !eq;
  return false;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// What a field is compared with, read as the kind it holds: a number for a
// number, true or false for a flag. A word that reads as neither would make
// "=" always fail and "!=" always pass, whatever the game did, so it is
// refused instead; empty when fine, else what was wanted.
std::string ExpectedFor(const Value& actual, const std::string& want, Value& out) {
  double number = 0;
  if (actual.Is<bool>()) return ParseValueFor(actual, want, out) ? std::string() : "true or false";
  if (actual.AsNumber(number)) {
    float f = 0;
    if (ParseValueFor(actual, want, out)) return {};
    // An int field may still be compared with a fraction: with a value of 2, "< 2.5" fails as an
    // int, is read as the float 2.5 and holds.
    if (!ParseFloat(want, f)) return "a number";
    out = f;
    return {};
  }
  // A kind that has no parser, such as an object reference, is compared by its printed form.
  if (!ParseValueFor(actual, want, out)) out = want;
  return {};
}

bool IsComparison(const std::string& op) {
  static const char* ops[] = {"=", "!=", "<", "<=", ">", ">="};
  return std::find(std::begin(ops), std::end(ops), op) != std::end(ops);
}

// The clock of a waiting command. Handlers set it to zero on their first call and add time only on
// later ones, so the frame in which the line starts is not counted.
struct Waiter {
  double elapsed = 0;
  // Scaled game time, or real time while paused or covered by a full-screen ad.
  void Tick() {
    // Counting scaled time alone could leave a wait hanging for good on a paused game.
    auto& t = Engine::Current().TimeData();
    elapsed += t.timeScale == 0 || t.backgrounded ? t.unscaledDeltaTime : t.deltaTime;
  }
};

// Gives the fallback for a word that is not a valid time; "wait" passes -1 to tell that case
// apart, as no valid time is negative.
double ParseSeconds(const std::string& s, double fallback) {
  double v = fallback;
  ReadScenarioSeconds(s, v);
  return v;
}


}  // namespace

// A handler gets first as true when its line starts and false each time it is called again after
// Waiting. Words are counted from the start of the line, so arguments begin at index 1, or at 2
// for the "expect" commands. State kept between calls sits behind a shared_ptr, one per command
// name and not per line, which works because one line runs at a time and resets it when first is
// true.
void ScenarioCommands::RegisterCore() {
  auto& r = *this;
  using R = StepResult;

  // "frames 2" waits on its first two calls, counting down to 0, and passes on the third; "frames
  // 0" passes at once.
  r.Register(
      "frames", 1, 1,
      [remaining = std::make_shared<long long>(0)](const ScenarioCommand& c, bool first) {
        if (first && !ReadScenarioWholeNumber(c.words[1], 0, kMaxScenarioFrames, *remaining))
          return R::Failed("a number of frames", c.words[1]);
        if (*remaining <= 0) return R::Ok();
        --*remaining;
        return R::Waiting();
      },
      [](const ScenarioCommand& c) {
        long long n = 0;
        return ReadScenarioWholeNumber(c.words[1], 0, kMaxScenarioFrames, n)
                   ? std::string()
                   : "'" + c.words[1] + "' is not a number of frames (0 to " + std::to_string(kMaxScenarioFrames) + ")";
      });
  r.Register(
      "wait", 1, 1,
      [w = std::make_shared<Waiter>()](const ScenarioCommand& c, bool first) {
        double seconds = ParseSeconds(c.words[1], -1);
        if (seconds < 0) return R::Failed("a number of seconds", c.words[1]);
        if (first) w->elapsed = 0;
        else w->Tick();
        // The small allowance absorbs rounding in the sum: sixty steps of a sixtieth may add up to
        // just under 1.
        return w->elapsed + 1e-6 >= seconds ? R::Ok() : R::Waiting();
      },
      [](const ScenarioCommand& c) { return CheckScenarioSeconds(c, 1, 2); });
  // Takes two calls: the first asks for the scene, the second, after the switch, compares the name
  // of the scene that is running.
  r.Register("load", 1, 1, [](const ScenarioCommand& c, bool first) {
    if (first) {
      Engine::Current().LoadScene(c.words[1]);
      return R::Waiting();  // the switch happens at the end of the frame
    }
    // A scene that did not load leaves the last one running, where the
    // checks that follow would read another scene than the script means.
    const std::string& now = Engine::Current().ActiveScene().name;
    return now == c.words[1] ? R::Ok() : R::Failed("scene " + c.words[1] + " loaded", "scene " + now + " still running (see the log)");
  });
  // Counts real time, so the timeout also comes in a paused game. The scene is compared before the
  // timeout, so one that arrives on the last frame still passes.
  r.Register("wait-scene", 1, 2, [w = std::make_shared<Waiter>()](const ScenarioCommand& c, bool first) {
    double timeout = c.words.size() > 2 ? ParseSeconds(c.words[2], 30) : 30;
    if (first) w->elapsed = 0;
    else w->elapsed += Engine::Current().TimeData().unscaledDeltaTime;
    if (Engine::Current().ActiveScene().name == c.words[1]) return R::Ok();
    if (w->elapsed >= timeout)
      return R::Failed("scene " + c.words[1] + " within " + std::to_string(static_cast<int>(timeout)) + " s",
                       "scene " + Engine::Current().ActiveScene().name);
    return R::Waiting();
  }, [](const ScenarioCommand& c) { return CheckScenarioSeconds(c, 2, 3); });
  r.Register("wait-until", 2, 3, [w = std::make_shared<Waiter>()](const ScenarioCommand& c, bool first) {
    double timeout = c.words.size() > 3 ? ParseSeconds(c.words[3], 30) : 30;
    if (c.words[2] != "active" && c.words[2] != "inactive") return R::Failed("active or inactive", c.words[2]);
    bool want = c.words[2] == "active";
    if (first) w->elapsed = 0;
    else w->elapsed += Engine::Current().TimeData().unscaledDeltaTime;
    std::string why;
    auto t = ResolveTarget(c.words[1], why);
    bool now = t && t->object->ActiveInHierarchy();
    // A target that cannot be found satisfies neither word: waiting for "inactive" needs an object
    // that exists and is off. Until the timeout a missing one is just not there yet, and only then
    // is the reason reported.
    if (t && now == want) return R::Ok();
    if (w->elapsed >= timeout) return R::Failed(c.words[1] + " " + c.words[2], t ? (now ? "active" : "inactive") : why);
    return R::Waiting();
  }, [](const ScenarioCommand& c) {
    if (c.words[2] != "active" && c.words[2] != "inactive") return "'" + c.words[2] + "' is not active or inactive";
    return CheckScenarioSeconds(c, 3, 4);
  });
  // wait-field TARGET.FIELD OP VALUE [TIMEOUT]: lets time pass until a field
  // compares true, so a script can hold a direction until the cat is there.
  r.Register("wait-field", 3, 4, [w = std::make_shared<Waiter>()](const ScenarioCommand& c, bool first) {
    const std::string& op = c.words[2];
    if (!IsComparison(op)) return R::Failed("= != < <= > or >=", op);
    double timeout = c.words.size() > 4 ? ParseSeconds(c.words[4], 30) : 30;
    if (first) w->elapsed = 0;
    else w->Tick();
    FieldRef f;
    std::string why;
    // Unlike wait-until, this fails at once when the field cannot be found, so the object must
    // exist before the line starts.
    if (!ResolveField(c.words[1], f, why)) return R::Failed(c.words[1] + " " + op + " " + c.words[3], why);
    Value expected;
    if (std::string bad = ExpectedFor(f.value, c.words[3], expected); !bad.empty())
      return R::Failed(bad + " for " + c.words[1], c.words[3]);
    if (Compare(f.value, op, expected)) return R::Ok();
    if (w->elapsed >= timeout)
      return R::Failed(c.words[1] + " " + op + " " + c.words[3] + " within " + std::to_string(static_cast<int>(timeout)) + " s", f.value.ToString());
    return R::Waiting();
  }, [](const ScenarioCommand& c) {
    if (!IsComparison(c.words[2])) return "'" + c.words[2] + "' is not one of = != < <= > >=";
    return CheckScenarioSeconds(c, 4, 5);
  });
  // Looks for the operation on the component the target named, then on the components of its
  // object in turn; the first that has it is called.
  r.Register("call", 2, 3, [](const ScenarioCommand& c, bool) {
    std::string why;
    auto t = ResolveTarget(c.words[1], why);
    if (!t) return R::Failed("a target", why);
    auto& reg = TypeRegistry::Global();
    Component* comp = nullptr;
    const OperationInfo* op = nullptr;
    auto tryOn = [&](Component* x) {
      if (!x) return false;
      op = reg.FindOperation(x->TypeName(), c.words[2]);
      if (op) comp = x;
      return op != nullptr;
    };
    if (!tryOn(t->component))
      for (auto& x : t->object->Components())
        if (tryOn(x.get())) break;
    if (!op) return R::Failed("an operation " + c.words[2] + " on " + c.words[1], "none");
    // Stays empty for an operation that takes no argument.
    Value arg;
    if (op->arg == ArgKind::None && c.words.size() > 3) return R::Failed(c.words[2] + " takes no argument", c.words[3]);
    if (op->arg != ArgKind::None) {
      if (c.words.size() < 4) return R::Failed(c.words[2] + " takes an argument", "none given");
      const std::string& a = c.words[3];
      // Read whole, as the operation takes it: "5x" or "yes" would call it
      // with another value than the script says.
      switch (op->arg) {
        case ArgKind::Int: {
          long long v = 0;
          if (!ReadScenarioWholeNumber(a, INT_MIN, INT_MAX, v)) return R::Failed(c.words[2] + " takes a whole number", a);
          arg = static_cast<int>(v);
          break;
        }
        case ArgKind::Float: {
          float v = 0;
          if (!ParseFloat(a, v) || !std::isfinite(v)) return R::Failed(c.words[2] + " takes a number", a);
          arg = v;
          break;
        }
        case ArgKind::Bool:
          if (a != "true" && a != "false") return R::Failed(c.words[2] + " takes true or false", a);
          arg = a == "true";
          break;
        case ArgKind::String: arg = a; break;
        case ArgKind::Object: {
          // Looked up as a plain path: type names and field references, which ResolveTarget would
          // accept, do not work here.
          SceneObject* o = Engine::Current().FindByPath(a);
          if (!o) return R::Failed("an object at " + a, "none");
          arg = ObjectId{o->GetHandle()};
          break;
        }
        case ArgKind::None: break;
      }
    }
    // Nothing the operation returns is looked at, so the line passes once the call is made; its
    // effect needs an expect line of its own.
    op->call(comp, arg);
    return R::Ok();
  });
  // The field is read before it is written, because its present value tells which kind the word
  // must be parsed as.
  r.Register("set", 2, 2, [](const ScenarioCommand& c, bool) {
    FieldRef f;
    std::string why;
    if (!ResolveField(c.words[1], f, why)) return R::Failed("a field " + c.words[1], why);
    Value v;
    if (!ParseValueFor(f.value, c.words[2], v)) return R::Failed("a value like " + f.value.ToString(), c.words[2]);
    if (f.info) {
      // The setter answers with a text when it refuses the value, and that text becomes the
      // failure's actual.
      auto err = f.info->set(f.owner, v);
      if (!err.empty()) return R::Failed(c.words[1] + " = " + c.words[2], err);
      return R::Ok();
    }
    double d = 0;
    v.AsNumber(d);
    // Position and rotation are set as whole vectors, so the other two axes are read back first
    // and kept.
    Vec3 p = f.object->Position();
    Vec3 e = f.object->EulerAngles();
    const std::string& n = f.objectField;
    if (n == "position.x") p.x = static_cast<float>(d);
    else if (n == "position.y") p.y = static_cast<float>(d);
    else if (n == "position.z") p.z = static_cast<float>(d);
    else if (n == "eulerAngles.x") e.x = static_cast<float>(d);
    else if (n == "eulerAngles.y") e.y = static_cast<float>(d);
    else if (n == "eulerAngles.z") e.z = static_cast<float>(d);
    else if (n == "active" || n == "activeSelf") { f.object->SetActive(v.Is<bool>() && *v.As<bool>()); return R::Ok(); }
    else return R::Failed("a settable field", n);
    // Just the vector that was named is written, so setting a position does not pass the rotation
    // through its Euler angles and back.
    if (n.starts_with("position")) f.object->SetPosition(p);
    else f.object->SetEulerAngles(e);
    return R::Ok();
  });
  // Compares the whole text exactly, case and blanks included. The field is whatever FindFieldOn
  // finds under "text", so naming the object is enough.
  r.Register("expect text", 2, 2, [](const ScenarioCommand& c, bool) {
    std::string why;
    auto t = ResolveTarget(c.words[2], why);
    if (!t) return R::Failed("text " + Quote(c.words[3]), why);
    FieldRef f;
    if (!FindFieldOn(*t, "text", f)) return R::Failed("text " + Quote(c.words[3]), "no text on " + c.words[2]);
    std::string actual = f.value.ToString();
    return actual == c.words[3] ? R::Ok() : R::Failed(Quote(c.words[3]), Quote(actual));
  });
  r.Register("expect active", 2, 2, [](const ScenarioCommand& c, bool) {
    std::string why;
    auto t = ResolveTarget(c.words[2], why);
    if (!t) return R::Failed(c.words[3], why);
    std::string actual = t->object->ActiveInHierarchy() ? "true" : "false";
    return actual == c.words[3] ? R::Ok() : R::Failed(c.words[3], actual);
  });
  r.Register("expect field", 2, 3, [](const ScenarioCommand& c, bool) {
    // The operator may be left out: "expect field Cat.lives 3" has four words and means =, "expect
    // field Cat.lives >= 3" has five. The value is the last word either way.
    std::string op = c.words.size() == 5 ? c.words[3] : "=";
    const std::string& want = c.words.back();
    if (!IsComparison(op)) return R::Failed("= != < <= > or >=", op);
    FieldRef f;
    std::string why;
    if (!ResolveField(c.words[2], f, why)) return R::Failed(c.words[2] + " " + op + " " + want, why);
    Value expected;
    if (std::string bad = ExpectedFor(f.value, want, expected); !bad.empty())
      return R::Failed(bad + " for " + c.words[2], want);
    return Compare(f.value, op, expected) ? R::Ok() : R::Failed(op + " " + want, f.value.ToString());
  }, [](const ScenarioCommand& c) {
    if (c.words.size() == 5 && !IsComparison(c.words[3])) return "'" + c.words[3] + "' is not one of = != < <= > >=";
    return std::string();
  });
  r.Register("expect scene", 1, 1, [](const ScenarioCommand& c, bool) {
    const std::string& actual = Engine::Current().ActiveScene().name;
    return actual == c.words[2] ? R::Ok() : R::Failed(c.words[2], actual);
  });
  r.Register("expect log", 1, 1, [](const ScenarioCommand& c, bool) {
    return Log::Count(c.words[2]) > 0 ? R::Ok() : R::Failed("a log line " + Quote(c.words[2]), "none");
  });
  r.Register("expect no-log", 1, 1, [](const ScenarioCommand& c, bool) {
    int n = Log::Count(c.words[2]);
    return n == 0 ? R::Ok() : R::Failed("no log line " + Quote(c.words[2]), std::to_string(n));
  });
  r.Register("expect log-count", 2, 2, [](const ScenarioCommand& c, bool) {
    int n = Log::Count(c.words[2]);
    return std::to_string(n) == c.words[3] ? R::Ok() : R::Failed(c.words[3] + " lines " + Quote(c.words[2]), std::to_string(n));
  }, [](const ScenarioCommand& c) {
    // "07" reads as 7 but would print as "7", so it is refused when the script is parsed.
    long long n = 0;
    // Written the way the count prints, or it could never match.
    return ReadScenarioWholeNumber(c.words[3], 0, INT_MAX, n) && std::to_string(n) == c.words[3]
               ? std::string()
               : "'" + c.words[3] + "' is not a number of lines";
  });
  // The whole scene's state hash (objects, their activity and placement); a
  // failure prints the hash now, which is what a re-pin copies.
  r.Register("expect state-hash", 1, 1, [](const ScenarioCommand& c, bool) {
    std::string actual = FormatStateHash(SceneStateHash(Engine::Current()));
    return actual == c.words[2] ? R::Ok() : R::Failed(c.words[2], actual);
  });
  r.Register("clear-log", 0, 0, [](const ScenarioCommand&, bool) {
    Log::Clear();
    return R::Ok();
  });
  r.Register("print", 1, 1, [](const ScenarioCommand& c, bool) {
    FieldRef f;
    std::string why;
    // A field is tried first when there is a dot, but failing that is no error: the text may still
    // name an object, which is then listed with its components.
    if (c.words[1].find('.') != std::string::npos && ResolveField(c.words[1], f, why)) {
      std::cout << c.words[1] << " = " << f.value.ToString() << std::endl;
      return R::Ok();
    }
    auto t = ResolveTarget(c.words[1], why);
    if (!t) return R::Failed("a target", why);
    std::cout << t->object->Path() << (t->object->ActiveInHierarchy() ? " (active)" : " (inactive)") << ":";
    for (auto& comp : t->object->Components()) std::cout << " " << comp->TypeName();
    std::cout << std::endl;
    return R::Ok();
  });
}

// --- the runner -------------------------------------------------------------

namespace {

// Has to join the words just as ParseScenario does, or a command accepted there would not be found
// when it runs. Relies on at least one word, which ParseScenario ensures by skipping blank lines.
std::string CommandName(const ScenarioCommand& c) {
  std::string name = c.words[0];
  if (name == "expect" && c.words.size() >= 2) name += " " + c.words[1];
  return name;
}

std::string Where(const ScenarioCommand& c) { return c.file + ":" + std::to_string(c.line); }

// What a game that has quit still answers truly: what the device recorded,
// what went into the save file and the stored settings.
bool ChecksWhatAQuitLeaves(const std::string& name) {
  // A new check that can answer without a running game has to be listed here, or Stopped fails it
  // unrun.
  return name == "expect device" || name == "expect save" || name == "expect pref";
}

}  // namespace

ScenarioRunner::ScenarioRunner(std::vector<ScenarioCommand> commands) : commands_(std::move(commands)) {}

// Finishes the script after the game has ended. The lines left are run as long as they check what
// a quit leaves behind; the first that needs the game fails the script. With no lines left it
// changes nothing, so a script whose last line quits the game passes.
void ScenarioRunner::Stopped(const std::string& why) {
  auto& cmds = ScenarioCommands::Global();
  // The line the game stopped at: the one that was waiting, else the last one run.
  const size_t at = started_ || index_ == 0 ? index_ : index_ - 1;
  // Built before the loop, since index_ moves on there and the message must keep naming the line
  // the game stopped at.
  const std::string during = index_ == 0 && !started_ ? "before the first line"
                             : started_               ? "while this line ran"
                                                      : "after " + Where(commands_[at]) + " (" + commands_[at].Text() + ")";
  while (!failed_ && index_ < commands_.size()) {
    const ScenarioCommand& c = commands_[index_];
    const ScenarioCommandInfo* info = cmds.Find(CommandName(c));
    StepResult r;
    // A line that was already waiting fails whatever its kind, because the frames it waited for
    // will not come.
    if (started_ || !info || !ChecksWhatAQuitLeaves(CommandName(c))) {
      // Of five commands with index_ at 2, two are left after this one.
      const size_t left = commands_.size() - index_ - 1;
      r = StepResult::Failed("the game running, to run this line" +
                                 (left ? " and the " + std::to_string(left) + " after it" : std::string()),
                             why + " " + during);
    } else {
      r = info->run(c, true);
      // No further frame will call the handler again, so Waiting counts as a failure here.
      if (r.kind == StepResult::Kind::Wait) r = StepResult::Failed("a check that needs no frame", why + " " + during);
    }
    if (r.kind == StepResult::Kind::Fail) {
      failed_ = true;
      report_ = Where(c) + ": " + c.Text() + "\n  expected: " + r.expected + "\n  actual:   " + r.actual;
      return;
    }
    ++index_;
  }
}

// Runs lines until one has to wait, so several quick commands share a single call. True means call
// again after the next frame; false means the script is over, either passed or, with failed_ set,
// stopped with a report.
bool ScenarioRunner::Step() {
  auto& cmds = ScenarioCommands::Global();
  while (index_ < commands_.size() && !failed_) {
    const ScenarioCommand& c = commands_[index_];
    const std::string name = CommandName(c);
    const ScenarioCommandInfo* info = cmds.Find(name);
    StepResult r = info ? info->run(c, !started_) : StepResult::Failed("a known command", name);
    if (r.kind == StepResult::Kind::Wait) {
      // Makes the next call pass first as false, so the handler goes on with its wait and does not
      // begin anew.
      started_ = true;
      return true;
    }
    // Cleared as soon as a line is done, so that the next one starts with first as true and resets
    // the state it may share with an earlier line.
    started_ = false;
    if (r.kind == StepResult::Kind::Fail) {
      // index_ stays on the failed line and the loop condition keeps later calls from running
      // anything more.
      failed_ = true;
      report_ = Where(c) + ": " + c.Text() + "\n  expected: " + r.expected + "\n  actual:   " + r.actual;
      return false;
    }
    ++index_;
  }
  return false;
}

}  // namespace hc
