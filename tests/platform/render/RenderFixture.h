#pragma once
// An offscreen window with a real GL renderer (Mesa's llvmpipe on servers),
// and helpers to read the picture back.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Math.h"
#include "platform/render/backend/GlRenderer.h"
#include "platform/render/Projection.h"
#include "platform/render/backend/SdlWindow.h"

namespace hc::test {

struct Rgb {
  int r, g, b;
  int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

inline Rgb PixelAt(const Texture& image, int x, int yFromTop) {
  const uint8_t* p = &image.rgba[(size_t(yFromTop) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

class OffscreenGl : public ::testing::Test {
 public:
  static constexpr int kWidth = 320, kHeight = 240;
  void SetUp() override {
    WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.offscreen = true;
    config.drainEvents = true;
    std::string error;
    ASSERT_TRUE(window.Init(config, &error)) << error;
    ASSERT_TRUE(renderer.Init(&error)) << error;
  }
  void TearDown() override {
    renderer.Shutdown();
    window.Shutdown();
  }
  Texture Render(const RenderFrame& frame, const DrawList2D* overlay = nullptr, float scale = 1) {
    window.NewFrame();
    renderer.NewFrame(window.PixelWidth(), window.PixelHeight());
    renderer.DrawFrame(frame, scale);
    if (overlay) renderer.Draw2D(*overlay);
    renderer.PresentToWindow();
    Texture image;
    EXPECT_TRUE(renderer.ReadPixels(image));
    window.Swap();
    return image;
  }
  // The pixel a world point lands on, in a picture of this view.
  static Rgb At(const Texture& image, const RenderView& view, Vec3 world) {
    Vec3 s = ProjectToScreen(view.view, view.projection, world, float(image.width), float(image.height));
    int x = std::clamp(int(s.x), 0, image.width - 1);
    int y = std::clamp(image.height - 1 - int(s.y), 0, image.height - 1);
    return PixelAt(image, x, y);
  }
  // A camera at `eye` looking at `target`, placed the way a scene object is.
  static RenderView LookingAt(Vec3 eye, Vec3 target, float aspect) {
    RenderView v;
    Vec3 f = glm::normalize(target - eye);
    Vec3 r = glm::normalize(glm::cross(Vec3(0, 1, 0), f));
    Vec3 u = glm::cross(f, r);
    Mat4 m(Vec4(r, 0), Vec4(u, 0), Vec4(f, 0), Vec4(eye, 1));
    v.view = ViewMatrix(m);
    v.projection = ProjectionMatrix({}, aspect);
    v.eye = eye;
    v.forward = f;
    return v;
  }

  SdlWindow window;
  GlRenderer renderer;
};

}  // namespace hc::test
