#pragma once
// The real backend: an SDL window (or offscreen surface) and the GL renderer.
#include <memory>

#include "platform/render/backend/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/backend/SdlWindow.h"

namespace hc {

class GlRenderSystem final : public RenderSystem {
 public:
  // Opens the window and readies GL; nullptr with `error` set on failure.
  static std::unique_ptr<GlRenderSystem> Create(const RenderConfig& config, std::string* error);
  ~GlRenderSystem() override;

  bool IsHeadless() const override { return false; }
  int ScreenWidth() const override { return window_.WindowWidth(); }
  int ScreenHeight() const override { return window_.WindowHeight(); }
  int PixelWidth() const override { return window_.PixelWidth(); }
  int PixelHeight() const override { return window_.PixelHeight(); }
  float PixelScale() const override { return window_.PixelScale(); }
  void SetFullscreen(bool fullscreen) override { window_.SetFullscreen(fullscreen); }
  bool IsFullscreen() const override { return window_.IsFullscreen(); }
  void SetVsync(bool vsync) override;
  void SetWindowSize(int width, int height) override;
  // What the window's display says, unless a size was told (offscreen runs).
  std::pair<int, int> DesktopSize() const override;
  bool ReadPixels(Texture& out) override { return renderer_.ReadPixels(out); }
  RenderStats Stats() const override { return renderer_.Stats(); }
  void WaitForGpu() override { renderer_.Finish(); }

 protected:
  void BeginFrame() override;
  void DrawFrame(const RenderFrame& frame) override { renderer_.DrawFrame(frame, RenderScale()); }
  void Present(const DrawList2D& layer, const DrawList2D* over) override;

 private:
  GlRenderSystem() = default;
  // Declared window first: the renderer's GL objects go before the context.
  SdlWindow window_;
  GlRenderer renderer_;
  bool offscreen_ = false;  // nobody sees the window: the frame stays in its buffer
};

}  // namespace hc
