// `housecat camera-stats SCENARIO...`: plays each scenario script headless,
// at 60 frames a second unless --frame-time says otherwise, and watches the
// main camera rig every frame of it:
//
//   - the distance from the camera to its look point as drawn (share of
//     frames within 0.3 m, the median and the least);
//   - frames with something solid between the camera and its look point;
//   - frames with the camera inside a collider: its near-plane ball (shrunk
//     by a tenth, so resting against a face does not count) overlapping any
//     solid collider of any layer, the cat's own included; as drawn and as
//     the logic places it;
//   - frames where the cat runs (its last two physics steps each moved it at
//     1 m/s or more) and yet is drawn where it was drawn the frame before,
//     and the same for its real, stepped pose (what drawing showed before
//     poses were interpolated);
//   - one-frame camera jumps: frames in which the drawn camera moves more
//     than 0.5 m or turns more than 30 degrees while the drawn cat moves
//     less than 0.2 m, counted per minute of play (bounds of a 60 Hz frame,
//     scaled up for longer frames);
//   - frames with anything drawn between the camera and the look point
//     (solid or not: leaves, lamps, the resident), and of them the frames
//     where it is still drawn more than half opaque, so the cat is hidden.
//
// Each script runs in its own engine, one after the other, with a fresh data
// directory unless --data-dir names one; the exit status is 1 when a script
// fails.
#include "app/CameraStats.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rig/OrbitRig.h"
#include "platform/rig/ViewBlockers.h"

namespace hc {
namespace {

struct Watch {
  long frames = 0, near = 0, insideDrawn = 0, insideReal = 0, hidden = 0, lookInside = 0;
  long running = 0, stillDrawn = 0, stillReal = 0;
  long jumps = 0, drawnBetween = 0, catHidden = 0;
  std::vector<float> distances;
  Vec3 lastDrawn{NAN}, lastReal{NAN};
  Vec3 lastCamera{NAN};
  Quat lastCameraTurn{1, 0, 0, 0};
  ViewBlockers blockers;
  std::vector<MeshRenderer*> between;
  float lastFraction = 0, stepSpeed = 0, prevStepSpeed = 0;
  std::vector<std::string> notes;  // the first few bad frames, for a reader to go and look
  std::map<std::string, int> noted;  // notes taken of each kind

  // At most four of each kind, so a common kind does not crowd out a rare one.
  void Note(Engine& engine, const char* what, const SceneObject& cat, const SceneObject& cam, const SceneObject* hit) {
    const std::string kind(what, std::strcspn(what, "("));
    if (noted[kind]++ >= 4) return;
    char line[320];
    Vec3 c = cat.Position(), p = cam.DrawnPosition();
    std::snprintf(line, sizeof line, "    t %.2f s: %s; cat (%.2f %.2f %.2f), camera (%.2f %.2f %.2f)%s%s", engine.TimeData().time,
                  what, c.x, c.y, c.z, p.x, p.y, p.z, hit ? " in " : "", hit ? hit->Path().c_str() : "");
    notes.push_back(line);
  }

  void Frame(Engine& engine) {
    OrbitRig* rig = engine.FindComponent<OrbitRig>();
    SceneObject* cat = rig ? rig->follow.Get() : nullptr;
    SceneObject* cam = rig ? rig->CameraObject() : nullptr;
    if (!cat || !cam) {
      lastDrawn = lastReal = lastCamera = Vec3(NAN);
      stepSpeed = prevStepSpeed = 0;
      return;
    }
    ++frames;
    float d = glm::length(cam->DrawnPosition() - rig->DrawnLookPoint());
    distances.push_back(d);
    if (d < 0.3f) {
      ++near;
      Note(engine, "within 0.3 m", *cat, *cam, nullptr);
    }
    float ball = rig->BallRadius() * 0.9f;
    RaycastHit hit;
    if (Physics::CheckSphere(cam->DrawnPosition(), ball, hit, ~0u)) {
      ++insideDrawn;
      Note(engine, "inside", *cat, *cam, hit.object);
    }
    if (Physics::CheckSphere(cam->Position(), ball, ~0u)) ++insideReal;
    // In view: nothing solid between the camera and the look point.
    Vec3 toLook = rig->DrawnLookPoint() - cam->DrawnPosition();
    if (glm::length(toLook) > 0.05f &&
        Physics::Raycast(cam->DrawnPosition(), toLook, glm::length(toLook) - 0.05f, hit, kDefaultRaycastLayers)) {
      ++hidden;
      // The look point itself in furniture (the cat under a chair seat, its
      // head beside the seat's edge) hides it from every side.
      if (Physics::CheckSphere(rig->DrawnLookPoint(), 0.02f, kDefaultRaycastLayers)) ++lookInside;
    }
    Vec3 drawn = cat->DrawnPosition(), real = cat->Position();
    // A jump: the picture leaps while the cat hardly moves.
    const Vec3 camAt = cam->DrawnPosition();
    const Quat camTurn = cam->DrawnRotation();
    // A cut (a level start, a respawn) is meant to be one.
    if (std::isfinite(lastCamera.x) && std::isfinite(lastDrawn.x) && !rig->CutThisFrame()) {
      float moved = glm::length(camAt - lastCamera);
      float turned = glm::degrees(2 * std::acos(std::clamp(std::abs(glm::dot(camTurn, lastCameraTurn)), 0.0f, 1.0f)));
      // The bounds are for a 60 Hz frame; a longer frame may cover more.
      const float frames = std::max(1.0f, engine.TimeData().deltaTime * 60.0f);
      if ((moved > 0.5f * frames || turned > 30 * frames) && glm::length(drawn - lastDrawn) < 0.2f * frames) {
        ++jumps;
        char what[96];
        std::snprintf(what, sizeof what, "camera jump (%.2f m, %.0f degrees)", moved, turned);
        Note(engine, what, *cat, *cam, nullptr);
      }
    }
    lastCamera = camAt;
    lastCameraTurn = camTurn;
    // Anything drawn in the way, as the rig's fading looks for it.
    blockers.Find(camAt, rig->DrawnLookPoint(), OrbitRig::kSightRadius, OrbitRig::kFadeShortBy, cat, between);
    if (!between.empty()) {
      ++drawnBetween;
      bool opaque = false;
      for (const MeshRenderer* m : between) opaque = opaque || m->color.a * std::clamp(m->fade, 0.0f, 1.0f) > 0.5f;
      if (opaque) {
        ++catHidden;
        Note(engine, "cat hidden", *cat, *cam, &between.front()->Owner());
      }
    }
    // Running: the last two physics steps moved the cat at 1 m/s or more. A step
    // ran this frame when the fraction of a step left over went down.
    const float fraction = engine.TimeData().stepFraction;
    const float frameSteps = engine.TimeData().deltaTime / Time::kFixedDeltaTime;
    const bool stepped = fraction < lastFraction + frameSteps - 0.5f;
    lastFraction = fraction;
    if (stepped && std::isfinite(lastReal.x)) {
      prevStepSpeed = stepSpeed;
      stepSpeed = std::hypot(real.x - lastReal.x, real.z - lastReal.z) / Time::kFixedDeltaTime;
    }
    // Both steps the drawn pose runs between: a start from a stand is drawn
    // standing for one more frame by design (the pose runs a step behind).
    if (std::min(stepSpeed, prevStepSpeed) >= 1 && std::isfinite(lastDrawn.x) && engine.TimeData().deltaTime > 0) {
      ++running;
      if (glm::length(drawn - lastDrawn) < 1e-4f) {
        ++stillDrawn;
        char what[96];
        std::snprintf(what, sizeof what, "drawn without movement (%s, step fraction %.2f, frame %.4f s)",
                      cat->HasDrawnPose() ? "between steps" : "moved outside a step", fraction,
                      engine.TimeData().deltaTime);
        Note(engine, what, *cat, *cam, nullptr);
      }
      if (glm::length(real - lastReal) < 1e-4f) ++stillReal;
    }
    lastDrawn = drawn;
    lastReal = real;
  }
};

int RunOne(AppOptions options, const std::string& file) {
  std::string text, error, why;
  if (!ReadText(file, text, why)) {
    std::cerr << "housecat camera-stats: cannot read '" << file << "' (" << why << ")\n";
    return 2;
  }
  std::vector<ScenarioCommand> commands;
  if (!ParseScenario(text, file, commands, error)) {
    std::cerr << "housecat camera-stats: " << error << "\n";
    return 2;
  }
  ScratchDataDir scratch(options, "camera");
  int status = 0;
  {
    if (!StartServices(options, error)) {
      std::cerr << "housecat camera-stats: " << error << "\n";
      return 1;
    }
    Engine engine;
    if (!SetUpEngine(engine, options, error) ||
        !engine.LoadSceneNow(options.scene.empty() ? "Demo" : options.scene, &error)) {
      std::cerr << "housecat camera-stats: " << error << "\n";
      return 1;
    }
    Watch w;
    ScenarioRunner runner(std::move(commands));
    while (runner.Step()) {
      engine.Frame(options.frameTime);
      w.Frame(engine);
    }
    if (runner.Failed()) {
      std::cerr << runner.Report() << "\n";
      status = 1;
    }
    std::vector<float> sorted = w.distances;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [](long part, long whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0; };
    std::printf("%s at %.0f frames a second:\n", file.c_str(), 1.0 / options.frameTime);
    std::printf("  frames with the rig on the cat %ld; camera to look point: within 0.3 m %.2f %% (%ld), "
                "median %.2f m, least %.2f m\n",
                w.frames, pct(w.near, w.frames), w.near, sorted.empty() ? 0.0 : sorted[sorted.size() / 2],
                sorted.empty() ? 0.0 : sorted.front());
    std::printf("  frames with the camera inside a collider: drawn %ld, real %ld\n", w.insideDrawn, w.insideReal);
    std::printf("  frames with something solid between the camera and the look point: %ld (%.2f %%), "
                "%ld of them with the look point itself inside furniture\n",
                w.hidden, pct(w.hidden, w.frames), w.lookInside);
    std::printf("  frames running (the last two steps >= 1 m/s) %ld; of them drawn without movement %ld (the real stepped pose: %ld, %.1f %%)\n",
                w.running, w.stillDrawn, w.stillReal, pct(w.stillReal, w.running));
    const double minutes = static_cast<double>(w.frames) * options.frameTime / 60.0;
    std::printf("  one-frame camera jumps (> 0.5 m or > 30 degrees a 60 Hz frame, the cat < 0.2 m): %ld, %.2f a minute\n", w.jumps,
                minutes > 0 ? static_cast<double>(w.jumps) / minutes : 0.0);
    std::printf("  frames with anything drawn between the camera and the look point: %ld (%.2f %%); "
                "the cat hidden (drawn more than half opaque): %ld (%.2f %%), visible %.2f %%\n",
                w.drawnBetween, pct(w.drawnBetween, w.frames), w.catHidden, pct(w.catHidden, w.frames),
                100.0 - pct(w.catHidden, w.frames));
    for (const std::string& n : w.notes) std::printf("%s\n", n.c_str());
    std::fflush(stdout);
  }
  return status;
}

}  // namespace

int RunCameraStats(const AppOptions& options, const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cerr << "housecat: camera-stats takes one or more scenario scripts\n";
    return 2;
  }
  AppOptions o = options;
  o.headless = true;
  o.offscreen = false;
  if (!o.frameTimeSet) o.frameTime = 1.0f / 60.0f;
  RegisterAll();
  Log::SetEcho(false);
  // Headless, but what it counts is the picture: the rig fades as it would.
  OrbitRig::fadeWhenHeadless = true;
  int status = 0;
  for (const std::string& file : args) {
    int s = RunOne(o, file);
    if (s != 0 && status == 0) status = s;
  }
  return status;
}

}  // namespace hc
