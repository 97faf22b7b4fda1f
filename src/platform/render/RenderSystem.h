#pragma once
// The render system: each frame it gathers the scene's cameras, mesh
// renderers, light and particle emitters into a RenderFrame and has its
// backend draw it (OnRender), then draws the 2D layer the UI filled and shows
// the picture (OnPresent). The 2D layer is drawn at OnPresent, not OnRender,
// so the immediate GUI, which runs between the two, lands in the same frame.
//
// Two backends share this interface: OpenGL 3.3 in a window or offscreen,
// and a headless twin that draws nothing but keeps every getter truthful.
// CreateRenderSystem picks one at start-up.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Handle.h"
#include "platform/core/System.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace hc {

enum class RenderMode {
  Window,     // a desktop window
  Offscreen,  // a hidden window on SDL's offscreen driver: real GL, no display needed
  Headless,   // nothing drawn
};

struct RenderConfig {
  RenderMode mode = RenderMode::Window;
  int width = 1280;   // window size in screen coordinates; the headless screen in pixels
  int height = 720;
  std::string title = "Housecat Havoc";
  bool fullscreen = false;
  bool vsync = true;
  // True when no input system drains SDL's events (tools, benchmarks).
  bool drainEvents = false;
};

class RenderSystem : public System {
 public:
  virtual bool IsHeadless() const = 0;
  // The screen in window coordinates: what pointer positions, the UI's
  // layout, the 2D layer and screen points are measured in.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The drawn picture in pixels (larger on high-DPI screens).
  virtual int PixelWidth() const { return ScreenWidth(); }
  virtual int PixelHeight() const { return ScreenHeight(); }
  // Pixels per window coordinate (above 1 on high-DPI screens).
  virtual float PixelScale() const { return 1; }
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsFullscreen() const = 0;
  // Waits for the display's refresh to show a frame (no tearing, no frames
  // nobody sees); offscreen and headless keep the setting and draw freely.
  virtual void SetVsync(bool vsync) { vsync_ = vsync; }
  bool Vsync() const { return vsync_; }
  // At most this many frames a second in a window (0: as fast as it goes);
  // the app's loop sleeps away the rest of each frame.
  void SetFrameCap(int framesPerSecond) { frameCap_ = framesPerSecond > 0 ? framesPerSecond : 0; }
  int FrameCap() const { return frameCap_; }
  // The window's size in screen coordinates when it is not fullscreen, brought
  // inside the usable desktop (FitToDesktop). A desktop window takes it at once
  // (a fullscreen one on leaving fullscreen) and is kept on screen; offscreen
  // keeps the picture size it was made with and the headless twin its screen,
  // both remembering what was asked.
  virtual void SetWindowSize(int width, int height) { windowSize_ = FitToDesktop(width, height); }
  std::pair<int, int> WindowSize() const { return windowSize_; }
  // The smallest window in which the UI's smallest labels (24 reference units
  // at 1920x1080) stay about 9 pixels tall, in screen coordinates.
  static constexpr int kMinWindowWidth = 720, kMinWindowHeight = 540;
  // The usable desktop of the window's display (screen coordinates, less task
  // bars and docks), or {0, 0} while unknown. The headless and offscreen
  // twins know none until told.
  virtual std::pair<int, int> DesktopSize() const { return desktop_; }
  void SetDesktopSize(int width, int height) { desktop_ = {std::max(width, 0), std::max(height, 0)}; }
  // A window size no larger than the usable desktop and no smaller than the
  // minimum (or the whole desktop, where that is smaller still).
  std::pair<int, int> FitToDesktop(int width, int height) const { return FitWindowSize(width, height, DesktopSize()); }
  static std::pair<int, int> FitWindowSize(int width, int height, std::pair<int, int> desktop);
  // Quality for software drawing: the sun's shadows on or off, and the share
  // of the window's pixels (0.25..1 a side) the 3D views are drawn at before
  // they are stretched to the window; the 2D layer always gets every pixel.
  void SetShadows(bool on) { shadows_ = on; }
  bool Shadows() const { return shadows_; }
  void SetRenderScale(float scale) { renderScale_ = scale >= 0.25f && scale <= 1 ? scale : 1; }
  float RenderScale() const { return renderScale_; }
  // The last shown frame, rows top to bottom; false when there is none.
  virtual bool ReadPixels(Texture& out) = 0;
  // Writes the last shown frame as a PNG; false with `error` set otherwise.
  bool Screenshot(const std::string& file, std::string* error = nullptr);

  // The 2D layer being filled this frame (owned here), drawn at OnPresent.
  DrawList2D& Frame2D() { return frame2D_; }
  // Another 2D layer drawn over Frame2D at OnPresent, asked for each frame
  // (the UI system keeps its own list); null or returning null: none.
  void SetLayer2DSource(std::function<const DrawList2D*()> source) { layerSource_ = std::move(source); }
  // The 2D layer shown by the last OnPresent.
  const DrawList2D& Presented2D() const { return presented2D_; }
  // What the last OnRender gathered from the scene. The headless twin draws
  // nothing, so it gathers only when asked: the scene as it stands then,
  // which between frames is the scene the last frame would have drawn.
  const RenderFrame& LastFrame();
  virtual RenderStats Stats() const { return {}; }
  // Blocks until the GPU has finished the frame (benchmarks, frame timing).
  virtual void WaitForGpu() {}
  // While suspended (a minimised window) frames are neither drawn nor shown;
  // the window still answers its close button and the fullscreen key.
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool Suspended() const { return suspended_; }
  // Frames drawn and shown since start (the suspended ones are not counted).
  int64_t PresentedFrames() const { return presentedFrames_; }

  void OnAnimate(float dt) override;
  void OnRender() override;
  void OnPresent() override;

 protected:
  virtual void BeginFrame() = 0;
  virtual void DrawFrame(const RenderFrame& frame) = 0;
  // Draws `layer` and then `over` (may be null), and shows the frame.
  virtual void Present(const DrawList2D& layer, const DrawList2D* over) = 0;

 private:
  void Gather();
  RenderFrame frame_;
  bool gatherWhenAsked_ = false;  // a frame went by headless, not gathered yet
  // Per item of frame_: whose matrix it holds and that object's transform
  // stamp then. Most of the house stands still, and its matrices are left
  // as they are instead of being asked for again every frame.
  struct ModelSource {
    Handle renderer;
    uint64_t stamp = 0;
  };
  std::vector<ModelSource> modelSources_;
  DrawList2D frame2D_;
  DrawList2D presented2D_;
  std::function<const DrawList2D*()> layerSource_;
  bool suspended_ = false;
  bool vsync_ = true;
  int frameCap_ = 0;
  std::pair<int, int> windowSize_{0, 0};
  std::pair<int, int> desktop_{0, 0};
  bool shadows_ = true;
  float renderScale_ = 1;
  int64_t presentedFrames_ = 0;
};

// The backend `config` asks for. When a window or GL context cannot be had,
// logs one clear error, sets `error`, and returns the headless twin so the
// game goes on without a picture.
std::unique_ptr<RenderSystem> CreateRenderSystem(const RenderConfig& config, std::string* error = nullptr);
// Whether a window (or offscreen surface) can be opened; `why` says why not.
bool CanOpenWindow(std::string& why);

}  // namespace hc
