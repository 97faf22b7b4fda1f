#pragma once
// What one frame draws, as plain data: the render system gathers it from the
// scene's cameras, mesh renderers, light and particle emitters, and a backend
// draws it. Keeping the backend on plain data lets it be driven (and tested)
// without a scene.
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Texture.h"

namespace hc {

struct DrawItem {
  PrimitiveShape shape = PrimitiveShape::Box;
  Mat4 model{1};                           // local to world
  Color color;                             // sRGB, multiplied with the texture
  std::shared_ptr<const Texture> texture;  // null: flat colour
  int layer = 0;                           // matched against a view's culling mask
  bool castShadows = true;
  bool receiveShadows = true;
};

// A soft, round point of light (a key's sparkle); additive, never shadowed.
struct ParticlePoint {
  Vec3 position;  // world
  float size;     // metres across
  Color color;    // alpha fades it
};

struct DirectionalLight {
  bool present = false;
  Vec3 direction{0, -1, 0};  // the way the light travels, unit length
  Color color{1, 0.96f, 0.88f};
  float intensity = 1;
  Color ambientColor{0.55f, 0.6f, 0.7f};  // from above; the ground bounce is a warmer, darker mix
  float ambientIntensity = 1;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0: no darkening, 1: only ambient in the shadow
  float shadowDistance = 25;     // metres of the view that receive shadows
  float shadowSoftness = 1.5f;   // filter radius in shadow-map texels
};

enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

struct RenderView {
  Mat4 view{1};
  Mat4 projection{1};
  Vec3 eye{0};
  Vec3 forward{0, 0, -1};
  ClearMode clear = ClearMode::Sky;
  Color background{0.2f, 0.2f, 0.25f};
  Color skyTop{0.36f, 0.58f, 0.9f};
  Color skyHorizon{0.93f, 0.86f, 0.76f};
  bool fog = false;
  Color fogColor{0.93f, 0.86f, 0.76f};
  float fogStart = 20;  // metres from the eye
  float fogEnd = 60;
  int cullingMask = ~0;  // bit per layer
  bool shadows = true;
  std::shared_ptr<const Texture> target;  // null: the screen
};

struct RenderFrame {
  std::vector<RenderView> views;  // drawn in order
  std::vector<DrawItem> items;
  std::vector<ParticlePoint> particles;
  DirectionalLight light;
};

// Counters of the last frame, for tools and benchmarks.
struct RenderStats {
  int views = 0;
  int itemsDrawn = 0;   // after culling, summed over views
  int drawCalls = 0;
  int particles = 0;
  int sceneWidth = 0, sceneHeight = 0;  // pixels the views that draw to the screen were drawn at
};

}  // namespace hc
