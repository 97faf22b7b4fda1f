// `housecat bench feel`: how the cat feels under a player's thumb, in figures.
//
//   housecat bench feel [SECONDS] [--seed N]
//
// Headless at 60 frames a second, the cat is put through fixed manoeuvres in
// the Playground and in the house (level 1), steered through the stick as a
// player steers it, and then played for SECONDS of game time (default 600) a
// scene by the seeded random player of the soak tests. It prints one table:
//   - a running jump: ground speed after the landing against before it, and
//     frames at a standstill with the stick held;
//   - walking off a counter: seconds from the edge to the floor;
//   - pushing into a wall 10 degrees off its normal: the speed along it;
//   - running jumps at the Playground counter from 0.1 to 2 m short of its
//     edge, and at every surface in the house that holds a task target,
//     along the run-ups a player would take: the share that lands on it;
//   - how many frames a jump press is kept before a landing and after
//     walking off an edge, the highest ledge stepped up at a walk, the run
//     key's speed over the full stick's, and the heading swings with the
//     stick held into a corner;
//   - in the soak: the share of frames with the stick held in which the cat
//     moves under 0.2 m/s (frames pressed straight into a wall or a corner
//     and frames of an action the player asked for, meow, attack, drinking,
//     left out; those turning on the spot towards the stick shown too), the
//     grounded frames with the feet more than 5 cm above what is below them,
//     the frames under the floor or off every floor, and how often the
//     camera comes within 0.3 m of the point it looks at.
// The save file and settings go to a fresh temporary directory, as for
// `housecat bench`.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Scenario.h"
#include "autoplay/Steering.h"
#include "cat/AnimalController.h"
#include "cat/HeadingSwings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/rig/OrbitRig.h"

namespace hc {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr Vec3 kUp{0, 1, 0};

struct Jump {
  float before = 0, after = 0;  // m/s: mean of the run-up's last frames, slowest after the landing
  int stillFrames = 0;          // under 0.05 m/s with the stick held, take-off to 0.5 s after landing
  bool landed = false;
};

// A surface that holds a task target in one of the twenty levels: where a
// cat standing on it is (its footprint, world x and z, and the band of
// heights its feet may be at), and the run-ups a player would take to it
// over free floor. The figures follow tools/house/gen-house.py.
struct RunUp {
  float x, z;    // where the run starts, metres
  float dx, dz;  // the way it goes (flat, any length)
};
struct TaskSurface {
  const char* name;
  float x0, x1, z0, z1;  // footprint, metres
  float low, high;       // the feet's height on it, metres
  std::vector<RunUp> runUps;
};

const std::vector<TaskSurface>& TaskSurfaces() {
  static const std::vector<TaskSurface> surfaces = {
      // Vases, plates, cups, books and glasses (levels 3, 7, 10, 14, 17, 20).
      {"coffee table", -5.8f, -5.0f, 2.35f, 3.65f, 0.37f, 0.5f,
       {{-5.4f, 5.3f, 0, -1}, {-7.2f, 3.0f, 1, 0}, {-4.1f, 1.0f, -0.6f, 1}}},
      // The key on the bookshelf's second board (level 11): in under the third.
      {"bookshelf, second board", -2.7f, -1.3f, 5.39f, 5.89f, 0.5f, 0.62f,
       {{-2.2f, 2.0f, 0, 1}, {-1.7f, 2.4f, 0, 1}}},
      // The key on the towel shelf's bottom board (level 18).
      {"towel shelf, bottom board", 2.13f, 2.63f, -1.45f, -0.55f, 0.03f, 0.14f,
       {{5.0f, -1.0f, -1, 0}, {5.0f, -1.3f, -1, 0}}},
      // The bath foam (levels 4 and 13): in over the rim, or onto it first.
      {"bath", 7.05f, 7.85f, -5.9f, -3.85f, 0.08f, 0.62f,
       {{4.5f, -4.7f, 1, 0}, {7.25f, -1.0f, 0, -1}}},
  };
  return surfaces;
}

struct Soak {
  long held = 0, slow = 0, pressed = 0;  // stick-held frames, of those under 0.2 m/s, into a wall
  long turning = 0;                      // slow ones turning on the spot towards the wish
  long grounded = 0, high = 0;           // grounded frames, of those with the feet > 5 cm up
  long frames = 0, close = 0;            // frames with a camera rig, of those within 0.3 m
  long lost = 0;                         // frames under the floor or off every floor
  std::vector<float> distances;          // camera to look point, metres
};

class FeelRun {
 public:
  explicit FeelRun(Engine& engine) : engine_(engine) {}

  bool Script(const std::string& text, std::string& error) {
    std::vector<ScenarioCommand> commands;
    if (!ParseScenario(text, "bench feel", commands, error)) return false;
    ScenarioRunner runner(std::move(commands));
    while (runner.Step()) engine_.Frame(kDt);
    if (runner.Failed()) error = runner.Report();
    return !runner.Failed();
  }

  AnimalController* Cat() const { return AnimalController::instance.Get(); }

  void Send(const std::string& line) {
    if (InputSystem* input = InputSystem::Current()) input->Command(line);
  }
  // Holds the stick so the cat goes along the world direction `dir` (flat).
  void Steer(Vec3 dir, float amount) {
    Vec2 s = amount > 0 ? StickFor(glm::normalize(dir) * amount) : Vec2(0);
    Send("axis Horizontal " + std::to_string(s.x));
    Send("axis Vertical " + std::to_string(s.y));
  }
  void Release() { Steer(Vec3(0), 0); }

  void Frames(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Frame();
  }

  // Puts the cat at `at` facing `facing`, at rest, and lets it settle.
  void Place(Vec3 at, Vec3 facing) {
    AnimalController* cat = Cat();
    Release();
    cat->Owner().SetPosition(at);
    cat->Owner().LookAt(at + Vec3(facing.x, 0, facing.z));
    if (PhysicsBody* body = cat->rigidBody.Get()) body->velocity = Vec3(0);
    next_ = 0;
    Frames(0.6f);
  }

  // One frame, remembering where the cat ended it.
  void Frame() {
    engine_.Frame(kDt);
    if (AnimalController* cat = Cat()) {
      trail_[next_ % kTrail] = cat->Owner().Position();
      ++next_;
    }
  }
  // Ground speed by the distance covered over the last 0.1 s: what a player
  // sees, not the velocity the controller asked for (a wall may refuse it),
  // and long enough to span the frames that run no physics step at 60 Hz.
  float GroundSpeed() const {
    if (next_ < kTrail) return 0;
    Vec3 d = trail_[(next_ - 1) % kTrail] - trail_[next_ % kTrail];
    return std::hypot(d.x, d.z) / ((kTrail - 1) * kDt);
  }

  // A running jump along `dir` after `runUp` seconds at full stick.
  Jump RunningJump(Vec3 from, Vec3 dir, float runUp) {
    Jump j;
    AnimalController* cat = Cat();
    Place(from, dir);
    int frames = static_cast<int>(runUp / kDt);
    float sum = 0;
    for (int i = 0; i < frames; ++i) {
      Steer(dir, 1);
      Frame();
      if (i >= frames - 6) sum += GroundSpeed();
    }
    j.before = sum / 6;
    Send("button Jump tap");
    bool flown = false;
    float afterLanding = -1;
    j.after = 1e9f;
    for (int i = 0; i < 300 && afterLanding < 0.5f; ++i) {
      Steer(dir, 1);
      Frame();
      float v = GroundSpeed();
      if (v < 0.05f) ++j.stillFrames;
      if (!cat->isGrounded) flown = true;
      if (flown && cat->isGrounded && afterLanding < 0) afterLanding = 0;
      if (afterLanding >= 0) {
        afterLanding += kDt;
        j.after = std::min(j.after, v);
      }
    }
    j.landed = afterLanding >= 0;
    if (!j.landed) j.after = 0;
    Release();
    return j;
  }

  // Seconds from the step the cat leaves the counter at `from` (walking
  // along `dir` at `amount` of the stick) to its feet near the floor; -1
  // when it never leaves or never arrives.
  float WalkOff(Vec3 from, Vec3 dir, float amount, float floorY) {
    AnimalController* cat = Cat();
    Place(from, dir);
    int i = 0;
    for (; i < 300 && cat->isGrounded; ++i) {
      Steer(dir, amount);
      Frame();
    }
    if (cat->isGrounded) return -1;
    float t = 0;
    for (; t < 5 && cat->Owner().Position().y > floorY + 0.05f; t += kDt) {
      Steer(dir, amount);
      Frame();
    }
    Release();
    return t < 5 ? t : -1;
  }

  // Mean speed along a wall (normal `normal`) over the last half second of
  // pushing into it for 1.5 s at `degrees` off the normal.
  float WallSlide(Vec3 from, Vec3 normal, float degrees) {
    AnimalController* cat = Cat();
    float a = glm::radians(degrees);
    Vec3 along = glm::normalize(glm::cross(kUp, normal));
    Vec3 push = -normal * std::cos(a) + along * std::sin(a);
    Place(from, push);
    Vec3 start(0);
    for (int i = 0; i < 90; ++i) {
      Steer(push, 1);
      Frame();
      if (i == 59) start = cat->Owner().Position();
    }
    Release();
    return std::fabs(glm::dot(cat->Owner().Position() - start, along)) / (30 * kDt);
  }

  // Of running jumps along +Z taken with the cat's front `distance` short of
  // a surface's near edge (z = `edgeZ`, top at `top`), for take-offs of 0.1
  // to 2 m in steps of 0.1, the share that ends standing on it.
  float LandingShare(float x, float edgeZ, float top) {
    AnimalController* cat = Cat();
    constexpr float kFront = 0.34f;  // metres from the cat's origin to the front of its capsule
    int landed = 0, tries = 0;
    for (int step = 1; step <= 20; ++step, ++tries) {
      float distance = 0.1f * static_cast<float>(step);
      Place(Vec3(x, 0, edgeZ - 4.5f), Vec3(0, 0, 1));
      bool jumped = false;
      for (int i = 0; i < 300; ++i) {
        Steer(Vec3(0, 0, 1), 1);
        if (!jumped && cat->Owner().Position().z + kFront >= edgeZ - distance) {
          Send("button Jump tap");
          jumped = true;
        }
        Frame();
        if (jumped && i > 0 && cat->isGrounded && cat->Owner().Position().y > top - 0.05f) {
          ++landed;
          break;
        }
        if (jumped && cat->isGrounded && cat->Owner().Position().y < 0.05f && cat->Owner().Position().z + kFront > edgeZ - distance + 0.5f) break;
      }
    }
    Release();
    return tries > 0 ? static_cast<float>(landed) / static_cast<float>(tries) : 0;
  }

  // Of running jumps along a run-up, taken with the cat's front 0.1, 0.2 ...
  // 2 m short of where the line meets the surface (those the free floor
  // leaves room for, with half a metre to get going), how many have the cat
  // standing on it within a second of the take-off: a low board may be
  // walked onto after the landing, a high one must be landed on.
  void Reach(const TaskSurface& s, const RunUp& r, int& landed, int& tries) {
    AnimalController* cat = Cat();
    constexpr float kFront = 0.34f;   // metres from the cat's origin to the front of its capsule
    constexpr float kMinRun = 0.5f;   // metres of run before the take-off
    Vec3 start(r.x, 0, r.z), dir = glm::normalize(Vec3(r.dx, 0, r.dz));
    float enter = Enter(s, start, dir);
    auto on = [&](Vec3 p) {
      return p.x > s.x0 && p.x < s.x1 && p.z > s.z0 && p.z < s.z1 && p.y > s.low && p.y < s.high;
    };
    for (int step = 1; step <= 20; ++step) {
      float at = enter - 0.1f * static_cast<float>(step) - kFront;  // the origin's way along at take-off
      if (at < kMinRun) break;
      ++tries;
      Place(start, dir);
      bool jumped = false;
      float flying = 0;
      for (int i = 0; i < 600 && flying < 1; ++i) {
        Steer(dir, 1);
        if (!jumped && glm::dot(cat->Owner().Position() - start, dir) >= at) {
          Send("button Jump tap");
          jumped = true;
        }
        Frame();
        if (!jumped) continue;
        flying += kDt;
        if (cat->isGrounded && on(cat->Owner().Position())) {
          ++landed;
          break;
        }
      }
    }
    Release();
  }
  // Metres from `from` along `dir` to where the line enters the footprint.
  static float Enter(const TaskSurface& s, Vec3 from, Vec3 dir) {
    float in = 0, out = 1e9f;
    const float lo[2] = {s.x0, s.z0}, hi[2] = {s.x1, s.z1}, o[2] = {from.x, from.z}, d[2] = {dir.x, dir.z};
    for (int a = 0; a < 2; ++a) {
      if (std::fabs(d[a]) < 1e-6f) continue;
      float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
      in = std::max(in, std::min(t0, t1));
      out = std::min(out, std::max(t0, t1));
    }
    return in <= out ? in : 0;
  }

  // Of jump presses made 1, 2, 3 ... frames before the cat lands from a
  // drop, the most frames before landing up to which every one jumps on
  // the landing.
  int KeptBeforeLanding(Vec3 at) {
    AnimalController* cat = Cat();
    auto drop = [&] {
      Release();
      cat->Owner().SetPosition(at + kUp * 1.5f);
      if (PhysicsBody* body = cat->rigidBody.Get()) body->velocity = Vec3(0);
    };
    Place(at, Vec3(0, 0, 1));
    drop();
    int landing = 0;
    for (; landing < 300 && (landing == 0 || !cat->isGrounded); ++landing) Frame();
    int kept = 0;
    for (int k = 1; k <= 20 && k < landing; ++k) {
      Place(at, Vec3(0, 0, 1));
      drop();
      for (int i = 0; i < landing - k; ++i) Frame();
      Send("button Jump tap");
      bool landed = false, jumped = false;
      for (int i = 0; i < k + 20 && !jumped; ++i) {
        Frame();
        landed = landed || cat->isGrounded;
        jumped = landed && cat->rigidBody->velocity.y > 1;
      }
      if (!jumped) break;
      kept = k;
    }
    return kept;
  }

  // Of jump presses made 0, 1, 2 ... frames after the cat walks off the
  // edge at `from`, the most frames up to which every one takes off in the
  // air.
  int KeptAfterEdge(Vec3 from, Vec3 dir) {
    AnimalController* cat = Cat();
    int kept = -1;
    for (int k = 0; k <= 20; ++k) {
      Place(from, dir);
      for (int i = 0; i < 300 && cat->isGrounded; ++i) {
        Steer(dir, 0.5f);
        Frame();
      }
      for (int i = 0; i < k; ++i) Frame();
      Send("button Jump tap");
      bool jumped = false;
      for (int i = 0; i < 10 && !jumped && !cat->isGrounded; ++i) {
        Frame();
        jumped = cat->rigidBody->velocity.y > 1;
      }
      if (!jumped) break;
      kept = k;
    }
    Release();
    return kept;
  }

  // The highest ledge, in steps of 2 cm from 4 cm, that the cat walks up
  // onto at a walk (0.3 of the stick) along `dir` from `from`, every lower
  // one climbed too.
  float StepClimbed(Vec3 from, Vec3 dir) {
    AnimalController* cat = Cat();
    float climbed = 0;
    for (int cm = 4; cm <= 30; cm += 2) {
      float h = static_cast<float>(cm) / 100;
      SceneObject* ledge = engine_.CreateObject("BenchLedge");
      ledge->SetPosition(from + dir * 3.4f + kUp * (h / 2));  // its near face 1.4 m ahead
      ledge->LookAt(ledge->Position() + dir);
      ledge->AddComponent<BoxCollider>()->size = Vec3(1.2f, h, 4);
      Place(from, dir);
      for (int i = 0; i < 180; ++i) {
        Steer(dir, 0.3f);
        Frame();
      }
      Vec3 p = cat->Owner().Position();
      bool on = glm::dot(p - from, dir) > 1.6f && std::fabs(p.y - h) < 0.03f;
      Release();
      engine_.Remove(ledge);
      Frame();
      if (!on) break;
      climbed = h;
    }
    return climbed;
  }

  // Ground speed at full stick with the run key held against without, along
  // `dir` from `from`.
  float RunOverTrot(Vec3 from, Vec3 dir) {
    float speed[2] = {};
    for (int run = 0; run < 2; ++run) {
      Place(from, dir);
      Send(run ? "key LeftShift down" : "key LeftShift up");
      for (int i = 0; i < 60; ++i) {
        Steer(dir, 1);
        Frame();
      }
      speed[run] = GroundSpeed();
      Send("key LeftShift up");
      Release();
    }
    return speed[0] > 0 ? speed[1] / speed[0] : 0;
  }

  // The stick held into the corner at `corner` (walls along both axes, the
  // room towards `into`'s opposite) straight in and 20 degrees either way:
  // the most heading swings of over 45 degrees in 3 s, after 1 s to get there.
  int CornerSwings(Vec3 corner, Vec3 into) {
    AnimalController* cat = Cat();
    int most = 0;
    Vec3 in = glm::normalize(Vec3(into.x, 0, into.z));
    for (float degrees : {0.0f, 20.0f, -20.0f}) {
      Place(corner - in * 1.1f, in);
      float a = glm::radians(degrees);
      Vec3 push = in * std::cos(a) + glm::normalize(glm::cross(kUp, in)) * std::sin(a);
      for (int i = 0; i < 60; ++i) {
        Steer(push, 1);
        Frame();
      }
      HeadingSwings swings;
      for (int i = 0; i < 180; ++i) {
        Steer(push, 1);
        Frame();
        swings.Add(cat->Owner().Forward());
      }
      most = std::max(most, swings.Count());
    }
    Release();
    return most;
  }

  void Measure(Soak& s) {
    AnimalController* cat = Cat();
    if (!cat) return;
    SceneObject& o = cat->Owner();
    Vec3 at = o.Position();
    float h = TouchInput::GetAxis("Horizontal"), v = TouchInput::GetAxis("Vertical");
    Animator* a = cat->animator.Get();
    bool moving = a && (a->IsName("Grounded") || a->IsName("Airborne"));
    if (std::max(std::fabs(h), std::fabs(v)) > 0.3f && moving) {
      // Pressed into a wall or a corner: what is left of the wish once the
      // solids in reach (up to two) have taken their part is under a third
      // of it, so there is no way along them worth the name. In a nook
      // narrower than a right angle the way along the second solid leads
      // back into the first: the only way left is the crease between them.
      Vec3 wish(cat->moveDirection.x, 0, cat->moveDirection.z);
      bool pressed = false;
      if (glm::length(wish) > 1e-3f) {
        Vec3 left = glm::normalize(wish);
        Vec3 first(0);
        for (int solid = 0; solid < 2 && !pressed; ++solid) {
          RaycastHit hit;
          float along = glm::length(left);
          if (along < 1e-3f || !Physics::SphereCast(at + kUp * 0.15f, 0.1f, left / along, 0.45f, hit)) break;
          Vec3 n(hit.normal.x, 0, hit.normal.z);
          if (glm::length(n) < 1e-3f) break;
          n = glm::normalize(n);
          if (float into = glm::dot(left, n); into < 0) left -= n * into;
          if (solid == 1 && glm::dot(left, first) < -1e-3f) left = Vec3(0);
          first = n;
          pressed = glm::length(left) < 0.34f;  // within 20 degrees of straight in
        }
      }
      if (pressed) ++s.pressed;
      else {
        ++s.held;
        if (GroundSpeed() < 0.2f) {
          ++s.slow;
          if (std::fabs(cat->turnAmount) > glm::radians(45.0f)) ++s.turning;
        }
      }
    }
    if (cat->isGrounded) {
      ++s.grounded;
      RaycastHit hit;
      if (Physics::Raycast(at + kUp * 0.3f, -kUp, 3, hit) && hit.distance - 0.3f > 0.05f) ++s.high;
    }
    if (!cat->OnTheFloors(at)) ++s.lost;
    if (OrbitRig* rig = engine_.FindComponent<OrbitRig>()) {
      SceneObject* cam = rig->camera.Get();
      if (!cam) cam = engine_.FindWithTag("MainCamera");
      SceneObject* look = rig->lookAt.Get() ? rig->lookAt.Get() : rig->follow.Get();
      if (cam && look) {
        float d = glm::length(cam->Position() - (look->Position() + rig->lookAtOffset));
        ++s.frames;
        if (d < 0.3f) ++s.close;
        s.distances.push_back(d);
      }
    }
  }

  bool RandomSoak(double seconds, uint64_t seed, Soak& s, std::string& error) {
    std::vector<ScenarioCommand> commands;
    if (!ParseScenario("random-input " + std::to_string(seconds) + " " + std::to_string(seed) + "\n", "bench feel",
                       commands, error))
      return false;
    ScenarioRunner runner(std::move(commands));
    s.distances.reserve(static_cast<size_t>(seconds * 60) + 8);
    while (runner.Step()) {
      Frame();
      Measure(s);
    }
    if (runner.Failed()) error = runner.Report();
    return !runner.Failed();
  }

 private:
  static constexpr size_t kTrail = 7;
  Engine& engine_;
  Vec3 trail_[kTrail]{};
  size_t next_ = 0;
};

double Percent(long part, long whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0; }

float Median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

int RunFeelBench(const AppOptions& given, const std::vector<std::string>& args) {
  double seconds = 600;
  if (args.size() > 1) {
    std::cerr << "housecat: bench feel takes at most SECONDS of soak a scene\n" << UsageText();
    return 2;
  }
  if (args.size() == 1) {
    char* end = nullptr;
    seconds = std::strtod(args[0].c_str(), &end);
    if (end == args[0].c_str() || *end || !(seconds > 0) || seconds > 36000) {
      std::cerr << "housecat: bench feel takes SECONDS of soak a scene (above 0), got '" << args[0] << "'\n"
                << UsageText();
      return 2;
    }
  }
  AppOptions options = given;
  ScratchDataDir scratch(options, "feel");
  options.headless = true;
  options.offscreen = false;
  options.frameTime = kDt;
  options.frameTimeSet = true;
  RegisterAll();
  Log::SetEcho(false);
  int status = 0;
  {
    std::string error;
    if (!StartServices(options, error)) {
      std::cerr << "housecat bench feel: " << error << "\n";
      return 1;
    }
    Engine engine;
    if (!SetUpEngine(engine, options, error)) {
      std::cerr << "housecat bench feel: " << error << "\n";
      return 1;
    }
    FeelRun run(engine);
    auto fail = [&](const std::string& what) {
      std::cerr << "housecat bench feel: " << what << ": " << error << "\n";
      status = 1;
    };

    Jump jump;
    float offPlayground = -1, offHouse = -1, slide = 0, counterShare = 0;
    int keptBefore = 0, keptAfter = -1, swings = 0;
    float stepped = 0, runRatio = 0;
    Soak playground, house;
    std::vector<std::pair<int, int>> reach;  // a task surface's landings and tries
    if (!run.Script("set-pref sound 0\nad fill never\nload Playground\nwait-scene Playground\nwait 0.5\n", error) ||
        !run.Cat()) {
      fail("the Playground");
    } else {
      // Open floor along the front wall; the counter's left end; the left wall.
      jump = run.RunningJump(Vec3(-4.2f, 0, -2.6f), Vec3(1, 0, 0), 0.5f);
      offPlayground = run.WalkOff(Vec3(3.2f, 0.95f, 3.55f), Vec3(0, 0, -1), 0.5f, 0);
      slide = run.WallSlide(Vec3(-4.6f, 0, -1.5f), Vec3(1, 0, 0), 10);
      counterShare = run.LandingShare(3.4f, 3.18f, 0.92f);
      // Open floor along the front wall; the counter's left end; the room's
      // front right corner.
      keptBefore = run.KeptBeforeLanding(Vec3(-1.5f, 0, -2.6f));
      keptAfter = run.KeptAfterEdge(Vec3(3.2f, 0.95f, 3.55f), Vec3(0, 0, -1));
      stepped = run.StepClimbed(Vec3(-0.8f, 0, -2.6f), Vec3(1, 0, 0));
      runRatio = run.RunOverTrot(Vec3(-4.2f, 0, -2.6f), Vec3(1, 0, 0));
      swings = run.CornerSwings(Vec3(5, 0, -4), Vec3(1, 0, -1));
      run.Place(Vec3(0, 0, -1), Vec3(0, 0, 1));
      if (!run.RandomSoak(seconds, options.seed + 1, playground, error)) fail("the Playground soak");
    }
    if (status == 0) {
      if (!run.Script("set LevelSelectionScript.selectedLevelIndex 0\nload GamePlay\nwait-scene GamePlay\nwait 0.5\n"
                      "press Canvas/MainPanel/Card/PlayButton\nset LevelManager.timmer 1000000\nwait 0.5\n",
                      error) ||
          !run.Cat()) {
        fail("the house");
      } else {
        // The kitchen's north counter, walked off towards the room clear of the stool.
        offHouse = run.WalkOff(Vec3(2.5f, 0.95f, 5.6f), Vec3(0, 0, -1), 0.5f, 0);
        for (const TaskSurface& surface : TaskSurfaces()) {
          reach.push_back({0, 0});
          for (const RunUp& r : surface.runUps) run.Reach(surface, r, reach.back().first, reach.back().second);
        }
        if (!run.RandomSoak(seconds, options.seed + 2, house, error)) fail("the house soak");
      }
    }
    if (status == 0) {
      auto secondsOrNever = [](float t) {
        char b[32];
        if (t < 0) return std::string("never");
        std::snprintf(b, sizeof b, "%.2f s", static_cast<double>(t));
        return std::string(b);
      };
      std::printf("the cat's feel, headless at 60 frames a second, %.0f s of random play a scene:\n", seconds);
      std::printf("  %-52s %12s %12s   %s\n", "", "Playground", "house", "goal");
      std::printf("  %-52s %9.2f m/s %12s   \n", "running jump: ground speed before", static_cast<double>(jump.before), "");
      std::printf("  %-52s %9.2f m/s %12s   \n", "  slowest in the 0.5 s after landing", static_cast<double>(jump.after),
                  "");
      std::printf("  %-52s %11.0f%% %12s   >= 90 %%\n", "  after / before",
                  jump.before > 0 ? 100.0 * static_cast<double>(jump.after / jump.before) : 0.0, "");
      std::printf("  %-52s %12d %12s   0\n", "  frames under 0.05 m/s with the stick held", jump.stillFrames, "");
      std::printf("  %-52s %12s %12s   <= 0.6 s\n", "walking off the counter: edge to floor",
                  secondsOrNever(offPlayground).c_str(), secondsOrNever(offHouse).c_str());
      std::printf("  %-52s %9.2f m/s %12s   >= 0.6 m/s\n", "wall slide at 10 deg off the normal", static_cast<double>(slide),
                  "");
      std::printf("  %-52s %11.0f%% %12s   >= 50 %%\n", "running jumps onto the counter, take-offs 0.1-2 m",
                  100.0 * static_cast<double>(counterShare), "");
      auto frames = [](int n) {
        char b[32];
        std::snprintf(b, sizeof b, "%d (%.2f s)", n, static_cast<double>(n) * kDt);
        return std::string(b);
      };
      std::printf("  %-52s %12s %12s   >= 0.12 s\n", "jump pressed before landing: frames kept",
                  frames(keptBefore).c_str(), "");
      std::printf("  %-52s %12s %12s   >= 0.1 s\n", "jump pressed after walking off an edge: frames kept",
                  keptAfter < 0 ? "none" : frames(keptAfter).c_str(), "");
      std::printf("  %-52s %10.2f m %12s   >= 0.18 m\n", "highest ledge stepped up at a walk", static_cast<double>(stepped), "");
      std::printf("  %-52s %12.2f %12s   >= 1.4\n", "run key: full-stick speed with it / without", static_cast<double>(runRatio),
                  "");
      std::printf("  %-52s %12d %12s   <= 1\n", "stick held into a corner: heading swings in 3 s", swings, "");
      for (size_t i = 0; i < reach.size(); ++i) {
        auto [landed, tries] = reach[i];
        std::string row = std::string("  onto the ") + TaskSurfaces()[i].name + " (" + std::to_string(landed) + " of " +
                          std::to_string(tries) + ")";
        std::printf("  %-52s %12s %11.0f%%   >= 50 %%\n", row.c_str(), "", Percent(landed, tries));
      }
      std::printf("  %-52s %11.1f%% %11.1f%%   <= 2 %%\n", "stick held, under 0.2 m/s (not pressed into a wall)",
                  Percent(playground.slow, playground.held), Percent(house.slow, house.held));
      std::printf("  %-52s %11.1f%% %11.1f%%   \n", "  of which turning on the spot (over 45 deg to go)",
                  Percent(playground.turning, playground.held), Percent(house.turning, house.held));
      std::printf("  %-52s %11.1f%% %11.1f%%   \n", "  frames pressed into a wall or corner (left out)",
                  Percent(playground.pressed, playground.held + playground.pressed),
                  Percent(house.pressed, house.held + house.pressed));
      std::printf("  %-52s %12ld %12ld   0\n", "grounded frames, feet > 5 cm above the surface", playground.high,
                  house.high);
      std::printf("  %-52s %12ld %12ld   0\n", "frames under the floor or off every floor", playground.lost,
                  house.lost);
      std::printf("  %-52s %11.1f%% %11.1f%%   0 %%\n", "camera within 0.3 m of its look point",
                  Percent(playground.close, playground.frames), Percent(house.close, house.frames));
      std::printf("  %-52s %10.2f m %10.2f m   \n", "  camera to look point, median",
                  static_cast<double>(Median(playground.distances)), static_cast<double>(Median(house.distances)));
    }
  }
  return status;
}

}  // namespace hc
