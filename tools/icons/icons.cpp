// Task pictures and house snapshots, drawn by the real GL backend offscreen.
//
//   hc_icons icons DIR                 one PNG per task target (Prefabs/Targets/*),
//                                      DIR/<kind>.png, 256x256 with transparency
//   hc_icons appicon DIR               the launcher icon, DIR/<size>.png for the
//                                      icon theme's sizes 16 ... 512
//   hc_icons view top FILE [LEVEL]     the house from above (with a level's content)
//   hc_icons view cat FILE LEVEL       behind and above a cat at the level's start
//   hc_icons view room FILE X Z YAW    behind and above a cat standing at x, z
//
// A task picture is the target itself, drawn alone: the same template the
// levels place, so the icon never drifts from what the player hunts for. It is
// drawn twice, over black and over white; the difference of the two gives each
// pixel's coverage, so edges stay soft on any HUD colour.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "level/LevelInfo.h"
#include "app/Install.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/markers/OffscreenMarker.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneData.h"
#include "platform/scene/Template.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"

namespace hc {
namespace {

const char* const kTargets[] = {"Milk", "Mouse", "Vase", "Plate", "Cup", "Glass", "Book", "Bath", "Key", "Trash"};

void RegisterTypes() {
  RegisterAllTypes();
  // The targets name their own pictures (for the off-screen markers), which
  // this tool is about to make: a picture not made yet reads as blank.
  Assets::RegisterLoader(Texture::kAssetKind, [](std::string_view path, std::string&) -> std::shared_ptr<const void> {
    auto t = std::make_shared<Texture>();
    std::string e;
    std::filesystem::path png = Assets::Resolve(path, ".png", &e);
    if (png.empty() || !LoadPng(png, *t, &e)) {
      t->width = t->height = 1;
      t->rgba = {255, 255, 255, 0};
    }
    return t;
  });
}

struct Bounds {
  Vec3 lo{1e9f}, hi{-1e9f};
  void Add(Vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool Empty() const { return lo.x > hi.x; }
  Vec3 Center() const { return (lo + hi) * 0.5f; }
  float Radius() const { return glm::length(hi - lo) * 0.5f; }
};

// The drawn shapes under `root`: each shape fits its object's unit cube
// (the capsule is two tall), so the cube's corners bound it.
Bounds DrawnBounds(SceneObject& root) {
  Bounds b;
  std::vector<MeshRenderer*> meshes;
  for (auto* m : root.GetComponentsInChildren<MeshRenderer>()) meshes.push_back(m);
  for (auto* m : meshes) {
    float h = m->mesh == PrimitiveShape::Capsule ? 1.0f : 0.5f;
    for (int i = 0; i < 8; ++i)
      b.Add(m->Owner().TransformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? h : -h, i & 4 ? 0.5f : -0.5f}));
  }
  return b;
}

struct Studio {
  Engine engine;
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;
  Light* sun = nullptr;

  bool Open(int width, int height, bool tweens) {
    RenderConfig config;
    config.mode = RenderMode::Offscreen;
    config.width = width;
    config.height = height;
    config.vsync = false;
    config.drainEvents = true;
    std::string error;
    auto system = CreateRenderSystem(config, &error);
    if (system->IsHeadless()) {
      std::fprintf(stderr, "hc_icons: no GL: %s\n", error.c_str());
      return false;
    }
    render = engine.AddSystem(std::move(system));
    if (tweens) {
      engine.AddSystem(std::make_unique<TweenSystem>());
      engine.AddSystem(std::make_unique<PhysicsSystem>());
      engine.AddSystem(std::make_unique<AnimationSystem>());
    }
    SceneObject* eye = engine.CreateObject("MainCamera");
    eye->tag = "MainCamera";
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 50;
    SceneObject* light = engine.CreateObject("StudioSun");
    light->SetEulerAngles({50, -30, 0});
    sun = light->AddComponent<Light>();
    sun->color = Color{1, 0.96f, 0.9f, 1};
    sun->ambientIntensity = 0.55f;
    return true;
  }

  SceneObject* Place(const std::string& path) {
    std::string error;
    auto t = Assets::Load<Template>(path, &error);
    if (!t) {
      std::fprintf(stderr, "hc_icons: %s\n", error.c_str());
      return nullptr;
    }
    return Spawn(*t);
  }

  bool Shoot(Texture& out, int frames = 3) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
    return render->ReadPixels(out);
  }
};

// The picture over black and over white: over black a pixel is a*c, over
// white a*c + (1 - a), so the gap between the two is 1 - a.
bool Cutout(Studio& s, Texture& icon) {
  Texture black, white;
  s.camera->backgroundColor = Color{0, 0, 0, 1};
  if (!s.Shoot(black)) return false;
  s.camera->backgroundColor = Color{1, 1, 1, 1};
  if (!s.Shoot(white)) return false;
  icon = black;
  for (size_t p = 0; p + 3 < icon.rgba.size(); p += 4) {
    int gap = 0;
    for (int c = 0; c < 3; ++c) gap = std::max(gap, int(white.rgba[p + c]) - int(black.rgba[p + c]));
    int a = std::clamp(255 - gap, 0, 255);
    for (int c = 0; c < 3; ++c) icon.rgba[p + c] = a ? uint8_t(std::min(255, black.rgba[p + c] * 255 / a)) : 0;
    icon.rgba[p + 3] = uint8_t(a);
  }
  return true;
}

// A cut-out of what is drawn, seen from direction `from`: the bounds of the
// shapes' unit cubes are loose, so a first picture measures what is really
// drawn and the camera closes in on it until the drawn part is centered and
// fills `fill` of the square.
bool FrameCutout(Studio& s, const Bounds& b, Vec3 from, float fill, Texture& icon) {
  float fov = glm::radians(s.camera->fieldOfView);
  float distance = b.Radius() / std::sin(fov / 2);
  Vec3 aim = b.Center();
  for (int pass = 0; pass < 3; ++pass) {
    s.camera->Owner().SetPosition(aim + from * distance);
    s.camera->Owner().LookAt(aim);
    s.camera->nearClipPlane = 0.01f;
    if (!Cutout(s, icon)) return false;
    int x0 = icon.width, y0 = icon.height, x1 = -1, y1 = -1;
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x)
        if (icon.rgba[(size_t(y) * icon.width + x) * 4 + 3] > 8) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 < 0 || pass == 2) break;
    // Metres per pixel at the aim point.
    float perPixel = 2 * distance * std::tan(fov / 2) / float(icon.width);
    float cx = (x0 + x1) * 0.5f - icon.width * 0.5f, cy = (y0 + y1) * 0.5f - icon.height * 0.5f;
    aim += s.camera->Owner().Right() * (cx * perPixel) - s.camera->Owner().Up() * (cy * perPixel);
    float drawn = float(std::max(x1 - x0, y1 - y0) + 1) / float(icon.width);
    distance *= std::clamp(drawn / fill, 0.3f, 1.5f);
  }
  return true;
}

int MakeIcons(const std::filesystem::path& dir) {
  // Spinning keys and bobbing arrows would move between the pictures a
  // cut-out is made of, so the icons are drawn with the tweens standing still
  // (and without their warnings that nothing runs them).
  Log::SetEcho(false);
  Studio s;
  if (!s.Open(256, 256, false)) return 1;
  s.camera->clearFlags = ClearMode::SolidColor;
  s.camera->fog = false;
  s.sun->shadows = false;
  std::filesystem::create_directories(dir);
  for (const char* kind : kTargets) {
    SceneObject* target = s.Place(std::string("Prefabs/Targets/") + kind);
    if (!target) return 1;
    // The bobbing arrow over a target is a hint in the world, not part of it.
    if (SceneObject* marker = target->FindChild("Marker")) marker->SetActive(false);
    s.engine.Frame(1.0f / 60);
    Bounds b = DrawnBounds(*target);
    if (b.Empty()) {
      std::fprintf(stderr, "hc_icons: %s draws nothing\n", kind);
      return 1;
    }
    Texture icon;
    if (!FrameCutout(s, b, glm::normalize(Vec3(-0.55f, 0.65f, 1.0f)), 0.86f, icon)) return 1;
    std::string lower = kind;
    for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    std::filesystem::path file = dir / (lower + ".png");
    std::string error;
    if (!WritePng(file, icon, &error)) {
      std::fprintf(stderr, "hc_icons: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.string().c_str());
    s.engine.Remove(target);
    s.engine.Frame(1.0f / 60);
  }
  return 0;
}

// A stand-in cat, so a snapshot shows the player's size against the furniture.
void PlaceCat(Engine& engine, Vec3 pos, float yaw) {
  SceneObject* cat = engine.CreateObject("Cat");
  cat->SetPosition(pos);
  cat->SetEulerAngles({0, yaw, 0});
  auto add = [&](Vec3 p, Vec3 scale, PrimitiveShape shape, Color c, Vec3 euler = Vec3(0)) {
    SceneObject* o = engine.CreateObject("Part", cat);
    o->SetLocalPosition(p);
    o->SetLocalEulerAngles(euler);
    o->SetLocalScale(scale);
    auto* m = o->AddComponent<MeshRenderer>();
    m->mesh = shape;
    m->color = c;
  };
  const Color fur{0.91f, 0.59f, 0.29f, 1}, belly{0.98f, 0.89f, 0.78f, 1};
  add({0, 0.14f, 0}, {0.15f, 0.13f, 0.15f}, PrimitiveShape::Capsule, fur, {90, 0, 0});
  add({0, 0.23f, 0.17f}, Vec3(0.14f), PrimitiveShape::Sphere, fur);
  add({0, 0.21f, 0.23f}, {0.065f, 0.045f, 0.04f}, PrimitiveShape::Sphere, belly);
  for (float side : {-1.0f, 1.0f}) {
    add({side * 0.04f, 0.305f, 0.165f}, {0.045f, 0.06f, 0.03f}, PrimitiveShape::Cone, fur, {0, 0, -side * 12});
    for (float front : {-1.0f, 1.0f})
      add({side * 0.045f, 0.04f, front * 0.085f}, Vec3(0.04f), PrimitiveShape::Capsule, fur);
  }
  add({0, 0.21f, -0.16f}, {0.03f, 0.1f, 0.03f}, PrimitiveShape::Capsule, fur, {-35, 0, 0});
}

int MakeView(const std::string& mode, const std::string& file, const std::vector<std::string>& rest) {
  Studio s;
  if (!s.Open(1280, 720, true)) return 1;
  s.camera->skyTopColor = Color{0.56f, 0.76f, 0.92f, 1};
  s.camera->skyHorizonColor = Color{0.96f, 0.9f, 0.81f, 1};
  s.sun->Owner().SetActive(false);  // the house brings its own sun
  if (!s.Place("Prefabs/MainEnviornment")) return 1;
  LevelInfo* info = nullptr;
  if ((mode == "top" || mode == "cat") && !rest.empty()) {
    SceneObject* level = s.Place("Prefabs/Levels/Level" + rest[0]);
    if (!level) return 1;
    info = level->GetComponent<LevelInfo>();
  }
  if (mode == "top") {
    s.camera->fieldOfView = 40;
    s.camera->Owner().SetPosition({0, 30, -15});
    s.camera->Owner().LookAt({0, 0, -3.2f});
  } else {
    Vec3 at{0};
    float yaw = 0;
    if (mode == "cat") {
      if (!info || !info->startingPos) {
        std::fprintf(stderr, "hc_icons: view cat needs a level with a start point\n");
        return 1;
      }
      at = info->startingPos->Position();
      at.y = 0;
      // Face the level's first target, as a player would turn to.
      if (SceneObject* targets = info->Owner().FindChild("Targets"); targets && targets->ChildCount()) {
        Vec3 d = targets->Child(0)->Position() - at;
        yaw = glm::degrees(std::atan2(d.x, d.z));
      }
    } else if (mode == "room" && rest.size() == 3) {
      at = {std::strtof(rest[0].c_str(), nullptr), 0, std::strtof(rest[1].c_str(), nullptr)};
      yaw = std::strtof(rest[2].c_str(), nullptr);
    } else {
      std::fprintf(stderr, "hc_icons: view room needs X Z YAW\n");
      return 1;
    }
    PlaceCat(s.engine, at, yaw);
    // Where the orbiting rig sits: behind the cat and above it.
    Vec3 back{-std::sin(glm::radians(yaw)), 0, -std::cos(glm::radians(yaw))};
    s.camera->fieldOfView = 55;
    s.camera->nearClipPlane = 0.05f;
    // Like the rig, the camera comes forward when a wall stands behind the cat.
    for (int i = 0; i < 2; ++i) s.engine.Frame(0.02f);  // a physics step places the colliders
    Vec3 head = at + Vec3(0, 0.4f, 0);
    Vec3 eye = at + back * 2.2f + Vec3(0, 1.5f, 0);
    RaycastHit hit;
    if (Physics::Raycast(head, glm::normalize(eye - head), glm::length(eye - head), hit))
      eye = head + glm::normalize(eye - head) * std::max(0.3f, hit.distance - 0.2f);
    s.camera->Owner().SetPosition(eye);
    s.camera->Owner().LookAt(at + Vec3(0, 0.3f, 0) - back * 1.2f);
  }
  Texture shot;
  if (!s.Shoot(shot, 30)) return 1;
  std::string error;
  if (!WritePng(file, shot, &error)) {
    std::fprintf(stderr, "hc_icons: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", file.c_str());
  return 0;
}

// The launcher icon: the tabby, the first cat of the shop, drawn by the game's
// own renderer over a warm rounded tile, at the icon theme's sizes. Each size
// is a box-filtered reduction of one large picture, so small sizes stay crisp
// instead of aliased.
int MakeAppIcon(const std::filesystem::path& dir) {
  constexpr int kBig = 512;
  Log::SetEcho(false);
  Studio s;
  if (!s.Open(kBig, kBig, false)) return 1;
  s.camera->clearFlags = ClearMode::SolidColor;
  s.camera->fog = false;
  s.sun->shadows = false;
  s.sun->Owner().SetEulerAngles({35, 160, 0});
  SceneObject* cat = s.Place("Prefabs/Cat1");
  if (!cat) return 1;
  cat->SetEulerAngles({0, 0, 0});
  s.engine.Frame(1.0f / 60);
  Bounds b = DrawnBounds(*cat);
  if (b.Empty()) {
    std::fprintf(stderr, "hc_icons: the cat draws nothing\n");
    return 1;
  }
  // Three-quarter front view from a little above, the cat facing the viewer.
  Texture art;
  if (!FrameCutout(s, b, glm::normalize(Vec3(0.6f, 0.35f, 1.0f)), 0.80f, art)) return 1;

  // The tile: a rounded square, a sky-blue gradient that sets the tabby's
  // warm fur apart on any panel, a soft rim; the cat over it.
  Texture tile = art;
  const float radius = kBig * 0.22f, inset = kBig * 0.03f;
  for (int y = 0; y < kBig; ++y)
    for (int x = 0; x < kBig; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float qx = std::max(std::abs(px - kBig / 2.0f) - (kBig / 2.0f - inset - radius), 0.0f);
      float qy = std::max(std::abs(py - kBig / 2.0f) - (kBig / 2.0f - inset - radius), 0.0f);
      float edge = radius - std::sqrt(qx * qx + qy * qy);  // > 0 inside the tile
      float cover = std::clamp(edge + 0.5f, 0.0f, 1.0f);
      float t = py / kBig;
      float rim = std::clamp(1.0f - edge / (kBig * 0.02f), 0.0f, 1.0f) * 0.25f;
      float bg[3] = {0.66f - 0.30f * t - rim, 0.85f - 0.25f * t - rim, 0.97f - 0.12f * t - rim};
      size_t p = (size_t(y) * kBig + x) * 4;
      float a = art.rgba[p + 3] / 255.0f;
      for (int c = 0; c < 3; ++c) {
        float v = (art.rgba[p + c] / 255.0f) * a + bg[c] * (1 - a);
        tile.rgba[p + c] = uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
      }
      tile.rgba[p + 3] = uint8_t(std::max(cover, a) * 255 + 0.5f);
    }

  std::filesystem::create_directories(dir);
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    Texture out;
    out.width = out.height = size;
    out.rgba.assign(size_t(size) * size * 4, 0);
    int step = kBig / size;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Premultiplied average, so transparent corners do not darken edges.
        double sum[4] = {0, 0, 0, 0};
        for (int v = 0; v < step; ++v)
          for (int u = 0; u < step; ++u) {
            size_t p = (size_t(y * step + v) * kBig + (x * step + u)) * 4;
            double a = tile.rgba[p + 3] / 255.0;
            for (int c = 0; c < 3; ++c) sum[c] += tile.rgba[p + c] * a;
            sum[3] += a;
          }
        size_t q = (size_t(y) * size + x) * 4;
        double n = double(step) * step;
        for (int c = 0; c < 3; ++c) out.rgba[q + c] = sum[3] > 0 ? uint8_t(std::min(255.0, sum[c] / sum[3] + 0.5)) : 0;
        out.rgba[q + 3] = uint8_t(std::min(255.0, sum[3] / n * 255 + 0.5));
      }
    std::filesystem::path file = dir / (std::to_string(size) + ".png");
    std::string error;
    if (!WritePng(file, out, &error)) {
      std::fprintf(stderr, "hc_icons: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.string().c_str());
  }
  return 0;
}

}  // namespace
}  // namespace hc

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  hc::RegisterTypes();
  if (args.size() == 2 && args[0] == "icons") return hc::MakeIcons(args[1]);
  if (args.size() == 2 && args[0] == "appicon") return hc::MakeAppIcon(args[1]);
  if (args.size() >= 3 && args[0] == "view") return hc::MakeView(args[1], args[2], {args.begin() + 3, args.end()});
  std::fprintf(stderr,
               "usage: hc_icons icons DIR\n"
               "       hc_icons appicon DIR\n"
               "       hc_icons view top FILE [LEVEL]\n"
               "       hc_icons view cat FILE LEVEL\n"
               "       hc_icons view room FILE X Z YAW\n");
  return 2;
}
