#pragma once
// The OpenGL 3.3 core drawing backend: draws a RenderFrame (3D views with one
// shadowed directional light, sky gradient, fog, particles) and a DrawList2D
// into its own frame buffer, then copies that to the window. Keeping the
// finished frame in its own buffer means a screenshot can read it at any time,
// not only in the moment before the swap.
//
// Needs a current GL 3.3 core context for every call from Init to Shutdown.
// GL and libepoxy are only included by GlRenderer.cpp.
#include <memory>
#include <string>

#include "platform/render/DrawList2D.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace hc {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles shaders and builds the primitive meshes; false with `error` set.
  bool Init(std::string* error);
  // Frees every GL object and forgets the GPU copies of live textures.
  void Shutdown();
  // Sizes the frame buffer to the drawable (pixels) and clears it.
  void NewFrame(int pixelWidth, int pixelHeight);
  // `scale` (0.25..1) of the frame's width and height is what the views that
  // draw to the screen are drawn at, stretched to the frame afterwards: far
  // fewer pixels to shade in software GL, at some softness.
  void DrawFrame(const RenderFrame& frame, float scale = 1);
  // Draws the 2D layer over the frame, in order. The list is in window
  // coordinates; `pixelScale` frame pixels make one (2 on high-DPI screens).
  void Draw2D(const DrawList2D& list, float pixelScale = 1);
  // Copies the finished frame to the window's framebuffer.
  void PresentToWindow();
  // The finished frame (rows top to bottom) into `out`; false before any frame.
  bool ReadPixels(Texture& out) const;
  const RenderStats& Stats() const;
  // Waits until GL has executed everything sent so far.
  void Finish();
  // Called once a frame is shown where no swap paces the frames: waits for
  // the frame two before it, so at most two are queued behind the one being made.
  void PaceFrame();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace hc
