#include "platform/render/backend/GlRenderSystem.h"

#include <string>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"

namespace hc {

std::unique_ptr<GlRenderSystem> GlRenderSystem::Create(const RenderConfig& config, std::string* error) {
  std::unique_ptr<GlRenderSystem> r(new GlRenderSystem());
  WindowConfig w;
  w.width = std::max(config.width, 1);
  w.height = std::max(config.height, 1);
  w.title = config.title;
  w.fullscreen = config.fullscreen;
  w.offscreen = config.mode == RenderMode::Offscreen;
  w.vsync = config.vsync;
  w.drainEvents = config.drainEvents;
  if (!r->window_.Init(w, error)) return nullptr;
  if (!r->renderer_.Init(error)) return nullptr;
#ifdef __EMSCRIPTEN__
  r->offscreen_ = false;  // the page's canvas shows every run, scenarios too
#else
  r->offscreen_ = w.offscreen;
#endif
  return r;
}

void GlRenderSystem::SetVsync(bool vsync) {
  RenderSystem::SetVsync(vsync);
#ifdef __EMSCRIPTEN__
  return;  // the browser's animation frames are the display's pace
#endif
  if (offscreen_ || SDL_GL_GetCurrentContext() == nullptr) return;
  // Adaptive sync first (a late frame tears rather than waits a whole
  // refresh), plain sync where the driver has none.
  if (!vsync || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void GlRenderSystem::SetWindowSize(int width, int height) {
  RenderSystem::SetWindowSize(width, height);
  // Offscreen the picture keeps the size it was asked for on the command line.
  if (!offscreen_) window_.SetSize(WindowSize().first, WindowSize().second);
}

std::pair<int, int> GlRenderSystem::DesktopSize() const {
  const auto told = RenderSystem::DesktopSize();
  if (told.first > 0 || offscreen_) return told;
  return window_.UsableDesktop();
}

GlRenderSystem::~GlRenderSystem() {
  renderer_.Shutdown();
  window_.Shutdown();
}

void GlRenderSystem::BeginFrame() {
  window_.NewFrame();
  if (window_.TakeCloseRequest())
    if (Engine* engine = Engine::CurrentOrNull()) engine->Quit();
  renderer_.NewFrame(window_.PixelWidth(), window_.PixelHeight());
}

void GlRenderSystem::Present(const DrawList2D& layer, const DrawList2D* over) {
  renderer_.Draw2D(layer, window_.PixelScale());
  if (over) renderer_.Draw2D(*over, window_.PixelScale());
  // Offscreen, screenshots read the frame buffer itself; copying it to a
  // window nobody sees would cost a full-screen pass a frame.
  if (!offscreen_) renderer_.PresentToWindow();
  window_.Swap();
  // An offscreen swap shows nothing and so holds nothing back.
  if (offscreen_) renderer_.PaceFrame();
}

bool CanOpenWindow(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("no video device: ") + SDL_GetError();
    return false;
  }
  bool any = SDL_GetNumVideoDisplays() > 0;
  // With no display SDL falls back to its offscreen driver, which would hide
  // the window from the player; only an explicit request may choose it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) any = false;
  if (!any) why = "no display";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return any;
}

}  // namespace hc
