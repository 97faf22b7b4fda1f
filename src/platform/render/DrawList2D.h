#pragma once
// The 2D layer between the UI and the renderer: the UI fills one draw list per
// frame in window pixels (origin top left, y down); the renderer draws it over
// the 3D frame in order. The headless twin keeps it for tests to inspect.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace hc {

struct Vertex2D {
  float x, y;     // window pixels
  float u, v;     // texture coordinates, 0..1
  uint32_t rgba;  // 0xAABBGGRR, premultiplied by nothing: straight alpha
};

struct DrawCommand2D {
  std::shared_ptr<const Texture> texture;  // null: plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  // Scissor in window pixels; width 0 means none.
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  bool alphaTexture = false;  // texture holds coverage in its alpha (glyph atlases)
};

struct DrawList2D {
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand2D> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

inline uint32_t PackRgba(float r, float g, float b, float a) {
  auto c = [](float f) { return static_cast<uint32_t>((f < 0 ? 0 : f > 1 ? 1 : f) * 255.0f + 0.5f); };
  return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

}  // namespace hc
