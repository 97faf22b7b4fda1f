#pragma once
// The headless twin: draws nothing, but gathers the frame and keeps the 2D
// layer like the real one, so tests and headless runs can ask what would be
// on screen.
#include "platform/render/RenderSystem.h"

namespace hc {

class NullRenderSystem final : public RenderSystem {
 public:
  explicit NullRenderSystem(const RenderConfig& config = {})
      : width_(std::max(config.width, 1)), height_(std::max(config.height, 1)), fullscreen_(config.fullscreen) {}

  bool IsHeadless() const override { return true; }
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  void SetFullscreen(bool fullscreen) override { fullscreen_ = fullscreen; }
  bool IsFullscreen() const override { return fullscreen_; }
  bool ReadPixels(Texture&) override { return false; }
  // Tests stand in for a window being resized.
  void SetScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
  }

 protected:
  void BeginFrame() override {}
  void DrawFrame(const RenderFrame&) override {}
  void Present(const DrawList2D&, const DrawList2D*) override {}

 private:
  int width_, height_;
  bool fullscreen_;
};

}  // namespace hc
