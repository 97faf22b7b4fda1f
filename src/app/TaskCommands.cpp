#include "app/TaskCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/Scenario.h"
#include "autoplay/Steering.h"
#include "cat/AnimalController.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/markers/OffscreenMarker.h"
#include "platform/ui/UiSystem.h"

namespace hc {
namespace {

struct Walk {
  double elapsed = 0;
};

// The stick let go: the command is done, unless the input refused.
StepResult Release(InputSystem& input) {
  auto err = SetStick(input, 0, 0);
  return err.empty() ? StepResult::Ok() : StepResult::Failed("the stick released", err);
}

// The stick set for this frame: wait for the next, unless the input refused.
StepResult Held(const std::string& err) {
  return err.empty() ? StepResult::Waiting() : StepResult::Failed("the stick held", err);
}

// The optional trailing numbers of a command, from word `from` on, each with
// what it means for the message when it is not a number.
struct Optional {
  float* value;
  const char* meaning;
};
std::optional<StepResult> ReadOptional(const ScenarioCommand& c, size_t from, std::initializer_list<Optional> args) {
  size_t i = from;
  for (const Optional& a : args) {
    if (c.words.size() > i && !ParseFloat(c.words[i], *a.value)) return StepResult::Failed(a.meaning, c.words[i]);
    ++i;
  }
  return std::nullopt;
}

}  // namespace

namespace {

struct Hop {
  double elapsed = 0;
  double sinceJump = 10;
  int jumps = 0;
  float lastY = -1000;
  Vec3 lastP{0};
  bool moved = false;  // lastP holds last frame's position
};

struct Chase {
  double elapsed = 0;
  Handle target;
};

}  // namespace

void RegisterTaskCommands() {
  using R = StepResult;
  ScenarioCommands::Global().Register("walk-to", 2, 5, [w = std::make_shared<Walk>()](const ScenarioCommand& c, bool first) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    float x = 0, z = 0, radius = 0.2f, timeout = 15, speed = 1;
    if (!ParseFloat(c.words[1], x) || !ParseFloat(c.words[2], z)) return R::Failed("X Z as numbers", c.words[1] + " " + c.words[2]);
    if (auto bad = ReadOptional(c, 3, {{&radius, "a radius in metres"}, {&timeout, "a timeout in seconds"}, {&speed, "a speed from 0 to 1"}}))
      return *bad;
    AnimalController* cat = AnimalController::instance.Get();
    if (!cat) return R::Failed("a player's cat", "none");
    if (first) w->elapsed = 0;
    else w->elapsed += Engine::Current().TimeData().deltaTime;
    const Vec3 p = cat->Owner().Position();
    Vec3 d{x - p.x, 0, z - p.z};
    const float distance = std::sqrt(d.x * d.x + d.z * d.z);
    if (distance <= radius) {
      return Release(*input);
    }
    if (w->elapsed >= timeout) {
      SetStick(*input, 0, 0);
      std::ostringstream want, got;
      want << "the cat within " << radius << " m of (" << x << ", " << z << ")";
      got << "the cat at (" << p.x << ", " << p.z << "), " << distance << " m short";
      return R::Failed(want.str(), got.str());
    }
    return Held(SteerTowards(*input, p, x, z, speed));
  });
  // Leans the stick towards (X, Z) as the camera sees it now and leaves it
  // there: pushing into a bowl, a table edge or a piece of trash while later
  // commands wait for what that does.
  ScenarioCommands::Global().Register("lean", 2, 3, [](const ScenarioCommand& c, bool) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    float x = 0, z = 0, speed = 1;
    if (!ParseFloat(c.words[1], x) || !ParseFloat(c.words[2], z)) return R::Failed("X Z as numbers", c.words[1] + " " + c.words[2]);
    if (auto bad = ReadOptional(c, 3, {{&speed, "a speed from 0 to 1"}})) return *bad;
    AnimalController* cat = AnimalController::instance.Get();
    if (!cat) return R::Failed("a player's cat", "none");
    auto err = SteerTowards(*input, cat->Owner().Position(), x, z, speed, false);
    return err.empty() ? R::Ok() : R::Failed("the stick held", err);
  });
  // Jumps up onto something: steers at (X, Z) every frame, taps Jump when the
  // cat is within REACH metres of it, and again if it falls back, steers the
  // leap down onto the point, and ends when it stands at HEIGHT or higher
  // within 0.45 m of the point.
  ScenarioCommands::Global().Register("hop", 3, 5, [w = std::make_shared<Hop>()](const ScenarioCommand& c, bool first) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    float x = 0, z = 0, height = 0, reach = 0.6f, timeout = 6;
    if (!ParseFloat(c.words[1], x) || !ParseFloat(c.words[2], z)) return R::Failed("X Z as numbers", c.words[1] + " " + c.words[2]);
    if (!ParseFloat(c.words[3], height)) return R::Failed("a height in metres", c.words[3]);
    if (auto bad = ReadOptional(c, 4, {{&reach, "a reach in metres"}, {&timeout, "a timeout in seconds"}})) return *bad;
    AnimalController* cat = AnimalController::instance.Get();
    if (!cat) return R::Failed("a player's cat", "none");
    const float dt = Engine::Current().TimeData().deltaTime;
    if (first) *w = Hop{};
    else w->elapsed += dt, w->sinceJump += dt;
    const Vec3 p = cat->Owner().Position();
    const float distance = std::hypot(x - p.x, z - p.z);
    // Speed over the last frame: the body's own velocity is what the
    // controller asked for, not what the cat did.
    const Vec3 velocity = w->moved && dt > 0 ? (p - w->lastP) / dt : Vec3(0);
    w->lastP = p;
    w->moved = true;
    // Landed: up there, standing on it and no longer rising or falling. The
    // top of a jump is still for a frame too, so the ground ray decides.
    const bool still = std::fabs(p.y - w->lastY) < 0.002f;
    w->lastY = p.y;
    if (p.y >= height - 0.05f && distance <= 0.45f && w->sinceJump > 0.3f && still && cat->isGrounded) {
      return Release(*input);
    }
    if (w->elapsed >= timeout) {
      SetStick(*input, 0, 0);
      std::ostringstream want, got;
      want << "the cat up at " << height << " m by (" << x << ", " << z << ")";
      got << "the cat at (" << p.x << ", " << p.y << ", " << p.z << ") after " << w->jumps << " jumps";
      return R::Failed(want.str(), got.str());
    }
    // One jump at a time: the next only once it has come down again.
    if (distance <= reach && p.y < height - 0.05f && w->sinceJump > 0.8f) {
      if (auto err = TapJump(*input); !err.empty()) return R::Failed("the jump button", err);
      w->sinceJump = 0;
      ++w->jumps;
    }
    std::string err;
    if (!cat->isGrounded && w->jumps > 0) {
      err = SteerInFlight(*input, *cat, p, velocity, x, z, height);
    } else {
      err = SteerTowards(*input, p, x, z, 0.6f, false);
    }
    return Held(err);
  });
  // Pushes a loose object (a piece of trash) along the floor until it lies
  // within RADIUS of (X, Z): the cat goes round to the side away from the
  // goal, then walks through the object towards the goal, and goes round
  // again whenever the object slides off its line.
  ScenarioCommands::Global().Register("push", 3, 6, [w = std::make_shared<Walk>()](const ScenarioCommand& c, bool first) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    float x = 0, z = 0, radius = 0.25f, timeout = 20, speed = 0.7f;
    if (!ParseFloat(c.words[2], x) || !ParseFloat(c.words[3], z)) return R::Failed("X Z as numbers", c.words[2] + " " + c.words[3]);
    if (auto bad = ReadOptional(c, 4, {{&radius, "a radius in metres"}, {&timeout, "a timeout in seconds"}, {&speed, "a speed from 0 to 1"}}))
      return *bad;
    AnimalController* cat = AnimalController::instance.Get();
    if (!cat) return R::Failed("a player's cat", "none");
    std::string why;
    auto target = ResolveTarget(c.words[1], why);
    if (!target) return R::Failed(c.words[1] + " in the scene", why);
    if (first) w->elapsed = 0;
    else w->elapsed += Engine::Current().TimeData().deltaTime;
    const Vec3 p = cat->Owner().Position();
    const Vec3 o = target->object->Position();
    Vec3 goal{x - o.x, 0, z - o.z};
    const float left = std::hypot(goal.x, goal.z);
    if (left <= radius) {
      return Release(*input);
    }
    if (w->elapsed >= timeout) {
      SetStick(*input, 0, 0);
      std::ostringstream want, got;
      want << c.words[1] << " within " << radius << " m of (" << x << ", " << z << ")";
      got << "it at (" << o.x << ", " << o.z << "), " << left << " m short, the cat at (" << p.x << ", " << p.z << ")";
      return R::Failed(want.str(), got.str());
    }
    // Walking through it towards the goal goes gently over the last metre,
    // so a ball does not roll on past it.
    bool through = false;
    const Vec3 aim = PushAim(p, o, Vec3(x, o.y, z), through);
    const bool ease = !through;
    const float pace = ease ? speed : speed * std::clamp(left, 0.4f, 1.0f);
    auto err = SteerTowards(*input, p, aim.x, aim.z, pace, ease);
    return Held(err);
  });
  // A moving target (a running mouse): steer at where it is now, every frame,
  // until it is caught (gone from the scene) or within RADIUS. It must exist
  // when the command starts, so a misspelt target fails instead of passing.
  // `chase TARGET ...` names one object; `chase-nearest TAG ...` takes the
  // active object with that tag nearest the cat when the command starts.
  for (const std::string name : {"chase", "chase-nearest"}) {
    const bool byTag = name == "chase-nearest";
    ScenarioCommands::Global().Register(name, 1, 4, [byTag, w = std::make_shared<Chase>()](const ScenarioCommand& c, bool first) {
      InputSystem* input = InputSystem::Current();
      if (!input) return R::Failed("an input system", "none");
      float radius = 0, timeout = 15, speed = 1;
      if (auto bad = ReadOptional(c, 2, {{&radius, "a radius in metres"}, {&timeout, "a timeout in seconds"}, {&speed, "a speed from 0 to 1"}}))
        return *bad;
      AnimalController* cat = AnimalController::instance.Get();
      if (!cat) return R::Failed("a player's cat", "none");
      const Vec3 p = cat->Owner().Position();
      if (first) {
        *w = Chase{};
        SceneObject* found = nullptr;
        std::string why = "none active";
        if (byTag) {
          float best = 0;
          for (SceneObject* o : Engine::Current().FindAllWithTag(c.words[1])) {
            const float d = std::hypot(o->Position().x - p.x, o->Position().z - p.z);
            if (!o->IsRemoving() && (!found || d < best)) found = o, best = d;
          }
        } else if (auto t = ResolveTarget(c.words[1], why); t && t->object->ActiveInHierarchy()) {
          found = t->object;
        }
        if (!found || found->IsRemoving()) return R::Failed((byTag ? "an object tagged " : "") + c.words[1], why);
        w->target = found->GetHandle();
      } else {
        w->elapsed += Engine::Current().TimeData().deltaTime;
      }
      auto* target = static_cast<SceneObject*>(HandleTable::Resolve(w->target));
      if (!target || target->IsRemoving() || !target->ActiveInHierarchy()) {
        return Release(*input);
      }
      const Vec3 t = target->Position();
      const float distance = std::hypot(t.x - p.x, t.z - p.z);
      if (distance <= radius) {
        return Release(*input);
      }
      if (w->elapsed >= timeout) {
        SetStick(*input, 0, 0);
        std::ostringstream want, got;
        want << "the cat up to " << target->name;
        got << "the cat at (" << p.x << ", " << p.z << "), " << distance << " m from it at (" << t.x << ", " << t.z << ")";
        return R::Failed(want.str(), got.str());
      }
      // Full stick to the end: a running mouse does not wait for a cat easing off.
      auto err = SteerTowards(*input, p, t.x, t.z, speed, false);
      return Held(err);
    });
  }
  // expect marker TARGET shown [left|right|top|bottom] | hidden: the target's
  // screen-edge marker as the last GUI pass drew it. Shown means drawn inside
  // the picture and clear of everything the HUD and the ads showed there.
  ScenarioCommands::Global().Register("expect marker", 2, 3, [](const ScenarioCommand& c, bool) {
    std::string why;
    auto t = ResolveTarget(c.words[2], why);
    if (!t) return R::Failed("a target", why);
    auto* marker = t->object->GetComponent<OffscreenMarker>();
    if (!marker) return R::Failed("an off-screen marker on " + c.words[2], "none");
    const MarkerPlacement& at = marker->Placement();
    const Rect2D box = marker->DrawnBox();
    static const char* edges[] = {"none", "left", "right", "bottom", "top"};
    const std::string edge = edges[static_cast<int>(at.edge)];
    std::ostringstream where;
    where << "shown on the " << edge << " edge at (" << box.Center().x << ", " << box.Center().y << ")";
    if (c.words[3] == "hidden") return marker->IsShowing() ? R::Failed("hidden", where.str()) : R::Ok();
    if (!marker->IsShowing()) return R::Failed("shown", at.offScreen ? "off screen but not drawn" : "not off screen");
    UiSystem* ui = UiSystem::Current();
    const Vec2 screen = ui ? ui->ScreenSize() : Vec2(0);
    if (box.x < 0 || box.y < 0 || box.x + box.w > screen.x || box.y + box.h > screen.y)
      return R::Failed("shown inside the picture", where.str());
    if (ui->IsOverDrawnUi(box)) return R::Failed("shown clear of the HUD", where.str() + ", over it");
    if (c.words.size() > 4 && c.words[4] != edge) return R::Failed("shown on the " + c.words[4] + " edge", where.str());
    return R::Ok();
  }, [](const ScenarioCommand& c) {
    if (c.words[3] != "shown" && c.words[3] != "hidden") return "'" + c.words[3] + "' is not shown or hidden";
    if (c.words.size() > 4 && (c.words[3] != "shown" || (c.words[4] != "left" && c.words[4] != "right" &&
                                                         c.words[4] != "top" && c.words[4] != "bottom")))
      return std::string("an edge (left, right, top or bottom) follows only shown");
    return std::string();
  });
}

}  // namespace hc
