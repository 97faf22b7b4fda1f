/*
 * Registers the `random-input` scenario command, which plays the game through the input system's
 * text commands. The step callback runs once per call while the command is active: the first call
 * parses the words and reseeds a RandomPlayer, later calls add the frame's time. Each call then
 * checks the optional box, ends the run if the time is up, or picks a new hold when the last one
 * has expired. A second callback checks the same words without touching the engine and returns a
 * message, empty when they are fine.
 */
#include "app/CatCommands.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"

namespace hc {
namespace {

std::string Fmt(Vec3 v) {
  std::ostringstream o;
  o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return o.str();
}

// One player's worth of random intent. Each "hold" keeps a stick direction
// for a while, the way a thumb rests on a stick, with the odd tap of jump,
// attack or meow in between; its own generator keeps a seed's run replayable
// whatever else in the game draws random numbers.
struct RandomPlayer {
  std::mt19937_64 rng;
  // Game seconds since the command's first call; nextChange is on the same clock, and its zero
  // start makes that first call pick a hold at once.
  double elapsed = 0;
  double duration = 0;
  double nextChange = 0;
  bool bounded = false;
  std::string target;
  Vec3 lo{0}, hi{0};

  float Uniform(float a, float b) { return Random::Between(rng, a, b); }
  bool Chance(float p) { return Uniform(0, 1) < p; }

  std::string Send(InputSystem& input, const std::string& line) { return input.Command(line); }

  // Returns an empty string on success, else the first refused input line's error, leaving the
  // remaining lines unsent. The order of the draws is part of a seed's sequence, so adding or
  // moving one changes every run recorded by seed.
  std::string NewHold(InputSystem& input) {
    // Full deflections dominate: that is where walls and ledges get hit hardest.
    auto axisValue = [&] {
      // One draw picks the band: 30% centred, 45% full either way, 25% anywhere between. For
      // example 0.1 gives 0, while 0.5 gives 1 or -1 on a second draw.
      float r = Uniform(0, 1);
      if (r < 0.3f) return 0.0f;
      if (r < 0.75f) return Chance(0.5f) ? 1.0f : -1.0f;
      return Uniform(-1, 1);
    };
    std::ostringstream h, v;
    h << "axis Horizontal " << axisValue();
    v << "axis Vertical " << axisValue();
    for (const std::string& line : {h.str(), v.str(), std::string("key LeftShift ") + (Chance(0.25f) ? "down" : "up")})
      if (auto err = Send(input, line); !err.empty()) return line + ": " + err;
    if (Chance(0.35f))
      if (auto err = Send(input, "button Jump tap"); !err.empty()) return err;
    if (Chance(0.1f))
      if (auto err = Send(input, "pointer tap"); !err.empty()) return err;
    if (Chance(0.1f))
      if (auto err = Send(input, "key F tap"); !err.empty()) return err;
    // With elapsed at 2.0 and a draw of 0.5, this hold lasts until the first frame at or past 2.5
    // s.
    nextChange = elapsed + Uniform(0.15f, 1.6f);
    return {};
  }
};

}  // namespace

void RegisterCatCommands() {
  using R = StepResult;
  // The state lives behind a shared pointer because it must last from one step call to the next.
  ScenarioCommands::Global().Register(
      "random-input", 2, 9, [p = std::make_shared<RandomPlayer>()](const ScenarioCommand& c, bool first) {
        InputSystem* input = InputSystem::Current();
        if (!input) return R::Failed("an input system", "none");
        if (first) {
          double seconds = 0;
          long long seed = 0;
          if (!ReadScenarioSeconds(c.words[1], seconds)) return R::Failed("a number of seconds", c.words[1]);
          if (!ReadScenarioWholeNumber(c.words[2], 0, UINT32_MAX, seed)) return R::Failed("a whole seed", c.words[2]);
          *p = RandomPlayer{};
          // The range check above makes this narrowing lossless.
          p->rng.seed(static_cast<uint32_t>(seed));
          p->duration = seconds;
          p->bounded = c.words.size() > 3;
          if (p->bounded) {
            if (c.words.size() != 10) return R::Failed("TARGET X0 Y0 Z0 X1 Y1 Z1", c.Text());
            p->target = c.words[3];
            float v[6];
            for (int i = 0; i < 6; ++i)
              if (!ParseFloat(c.words[4 + i], v[i]) || !std::isfinite(v[i])) return R::Failed("a number", c.words[4 + i]);
            p->lo = Vec3(v[0], v[1], v[2]);
            p->hi = Vec3(v[3], v[4], v[5]);
          }
        } else {
          auto& t = Engine::Current().TimeData();
          p->elapsed += t.deltaTime;
        }
        if (p->bounded) {
          std::string why;
          // Looked up afresh on each call, so no object pointer is kept across frames.
          auto t = ResolveTarget(p->target, why);
          if (!t) return R::Failed("a target " + p->target, why);
          Vec3 at = t->object->Position();
          // Bounds are inclusive and the corners are not sorted: with X0 = 2 and X1 = 1 no
          // position passes.
          bool inside = glm::all(glm::greaterThanEqual(at, p->lo)) && glm::all(glm::lessThanEqual(at, p->hi));
          if (!inside) {
            std::ostringstream when;
            when << Fmt(at) << " after " << p->elapsed << " s";
            return R::Failed(p->target + " inside " + Fmt(p->lo) + " .. " + Fmt(p->hi), when.str());
          }
        }
        // Tested after the box, so the final frame's position is checked too.
        if (p->elapsed >= p->duration) {
          // Centres the stick and lifts the run key, which would otherwise stay held into the next
          // command; the other inputs were only taps.
          for (const char* line : {"axis Horizontal 0", "axis Vertical 0", "key LeftShift up"}) input->Command(line);
          return R::Ok();
        }
        if (p->elapsed >= p->nextChange)
          if (auto err = p->NewHold(*input); !err.empty()) return R::Failed("random input", err);
        return R::Waiting();
      },
      [](const ScenarioCommand& c) -> std::string {
        if (auto bad = CheckScenarioSeconds(c, 1, 2); !bad.empty()) return bad;
        long long seed = 0;
        if (!ReadScenarioWholeNumber(c.words[2], 0, UINT32_MAX, seed))
          return "'" + c.words[2] + "' is not a whole seed (0 to " + std::to_string(UINT32_MAX) + ")";
        if (c.words.size() == 3) return {};
        // The name, SECONDS, SEED, TARGET and six coordinates make ten words.
        if (c.words.size() != 10) return "a box takes TARGET X0 Y0 Z0 X1 Y1 Z1";
        // Infinity would leave a side unbounded and NaN would fail every comparison, so both are
        // refused.
        for (size_t i = 4; i < 10; ++i) {
          float v = 0;
          if (!ParseFloat(c.words[i], v) || !std::isfinite(v)) return "'" + c.words[i] + "' is not a number";
        }
        return {};
      });
}

}  // namespace hc
