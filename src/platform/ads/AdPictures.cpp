/*
 * Draws two square pictures in memory, laying shapes over each pixel in turn. A shape function
 * gives the pixel's distance from an outline, Cover turns that into a coverage of 0 to 1, and
 * Canvas blends the colour in by that amount. The order of Put calls is therefore the layer order,
 * with later shapes on top. Positions are fractions of the side length, so the drawing scales with
 * the requested size.
 */
#include "platform/ads/AdPictures.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"

namespace hc {
namespace {

struct Canvas {
  std::shared_ptr<Texture> t;
  explicit Canvas(int size) : t(std::make_shared<Texture>()) {
    t->width = t->height = size;
    t->rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  }
  void Put(int x, int y, uint32_t c, float coverage = 1) {
    if (x < 0 || y < 0 || x >= t->width || y >= t->height || coverage <= 0) return;
    uint8_t* p = &t->rgba[(static_cast<size_t>(y) * t->width + x) * 4];
    float a = ((c >> 24) & 255) / 255.0f * std::min(coverage, 1.0f);
    // Red is the lowest byte of the colour, so k walks red, green, blue. Half-covered opaque white
    // over a channel of 100 gives 100 * 0.5 + 255 * 0.5, stored as 177.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * (1 - a) + ((c >> (8 * k)) & 255) * a);
    // Alpha keeps the larger value, so a faint edge drawn on an opaque tile leaves it opaque.
    p[3] = static_cast<uint8_t>(std::max<float>(p[3], a * 255));
  }
};

// Coverage of a pixel by a shape given its signed distance (pixels, negative inside).
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  // The box shrinks by r here and r comes off the distance at the end, which rounds the corners.
  // At the centre of the 128-pixel icon both q values are 0 - 63 + 25.6 = -37.4, and the result is
  // -37.4 - 25.6 = -63.
  float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Triangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  // The largest edge half-plane distance: exact enough inside and near the edges.
  float sign = ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) < 0 ? 1.0f : -1.0f;
  auto edge = [&](float x0, float y0, float x1, float y1) {
    float nx = y1 - y0, ny = x0 - x1, len = std::hypot(nx, ny);
    return sign * ((px - x0) * nx + (py - y0) * ny) / len;
  };
  return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

}  // namespace

std::shared_ptr<const Texture> MakeAdIcon(uint32_t rgba, int size) {
  Canvas c(size);
  float s = static_cast<float>(size);
  const uint32_t white = 0xffffffff, dark = 0xff302a28;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      c.Put(x, y, rgba, Cover(RoundedBox(px, py, s / 2, s / 2, s / 2 - 1, s / 2 - 1, s * 0.2f)));
      // A cat face: a round head with two ears, two eyes and a nose.
      float head = std::hypot(px - s * 0.5f, py - s * 0.56f) - s * 0.27f;
      float earL = Triangle(px, py, s * 0.26f, s * 0.46f, s * 0.30f, s * 0.18f, s * 0.46f, s * 0.34f);
      float earR = Triangle(px, py, s * 0.74f, s * 0.46f, s * 0.54f, s * 0.34f, s * 0.70f, s * 0.18f);
      c.Put(x, y, white, Cover(std::min({head, earL, earR})));
      // The radius equals the half-width, which makes each eye an upright capsule.
      for (float ex : {0.40f, 0.60f})
        c.Put(x, y, dark, Cover(RoundedBox(px, py, s * ex, s * 0.53f, s * 0.03f, s * 0.06f, s * 0.03f)));
      c.Put(x, y, 0xff8a7aff, Cover(Triangle(px, py, s * 0.46f, s * 0.63f, s * 0.54f, s * 0.63f, s * 0.5f, s * 0.68f)));
    }
  return c.t;
}

std::shared_ptr<const Texture> MakeAdChoicesLogo(int size) {
  Canvas c(size);
  float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      c.Put(x, y, 0xffe0a030, Cover(std::hypot(px - s / 2, py - s / 2) - s / 2 + 1));
      c.Put(x, y, 0xffffffff, Cover(Triangle(px, py, s * 0.36f, s * 0.26f, s * 0.36f, s * 0.74f, s * 0.76f, s * 0.5f)));
    }
  return c.t;
}

}  // namespace hc
