#include "platform/render/backend/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/render/RenderSystem.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace hc {
namespace {

// The usable bounds of a display; false when SDL cannot tell.
bool UsableBounds(int display, SDL_Rect& r) {
  return display >= 0 && SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0;
}

// Where a window of w x h goes so that all of it lies on `r`: centred, and
// at its top-left corner where it is as large as the area.
SDL_Point CentredOn(const SDL_Rect& r, int w, int h) {
  return {r.x + std::max(0, (r.w - w) / 2), r.y + std::max(0, (r.h - h) / 2)};
}

#ifdef __EMSCRIPTEN__
// In the browser the frame loop stays the game's own, and every frame gives
// the browser its turn: the picture is shown, input and timers run, and the
// game goes on at the next animation frame. A hidden tab gets none, so the
// game rests until it is seen again (the long frame is cut to a tenth of a
// second by the loop). The tab going out of sight turns the loop twice more,
// so the game hears it and keeps what it must (a page may be closed while
// hidden with no word to the game).
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
  var wake = Module.hcWake;
  if (!wake) {
    // One listener for the page's life. Two turns: the window's events are
    // read late in the first (as the picture is begun), and acted on in the
    // second.
    wake = Module.hcWake = { resolve: null, turns: 0 };
    document.addEventListener('visibilitychange', function() {
      if (!document.hidden) return;
      wake.turns = 2;
      var r = wake.resolve;
      wake.resolve = null;
      if (r) {
        wake.turns--;
        r();
      }
    });
  }
  if (wake.turns > 0) {
    wake.turns--;
    return;
  }
  await new Promise(function(resolve) {
    wake.resolve = resolve;
    requestAnimationFrame(function() {
      if (wake.resolve !== resolve) return;
      wake.resolve = null;
      resolve();
    });
  });
});
#else

// Once loaded, the GL driver stack stays mapped for the rest of the run.
// Loading it again for every window (each test opens one) costs a tenth of a
// second, and once unmapped, the driver's own allocations it never frees show
// up as anonymous leaks in sanitizer builds.
int PinIfGlDriver(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  for (const char* part : {"_dri.so", "libEGL", "libGL", "libgbm", "libLLVM"})
    if (std::strstr(name, part)) {
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // takes no new library in
      break;
    }
  return 0;
}
#endif

}  // namespace

struct SdlWindow::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoInitialized = false;
  bool forcedDriver = false;
  bool drainEvents = false;
  int pixelWidth = 0, pixelHeight = 0;
  int windowWidth = 0, windowHeight = 0;
  float pixelScale = 1;
  // Set from the event watch, applied on the main thread in NewFrame.
  bool toggleFullscreen = false;
  bool closeRequested = false;
};

SdlWindow::SdlWindow() : s_(std::make_unique<State>()) {}
SdlWindow::~SdlWindow() { Shutdown(); }

bool SdlWindow::Init(const WindowConfig& config, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    Shutdown();
    return false;
  };
#ifdef __EMSCRIPTEN__
  // The page's canvas is the one surface there is; offscreen runs (scenarios
  // in the page) draw into it too, so the page shows what they do.
  const bool offscreen = false;
#else
  const bool offscreen = config.offscreen;
#endif
  if (offscreen) {
    // Override the environment too: an offscreen request must never open a
    // visible window on a desktop that happens to be there.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    s_->forcedDriver = true;
  }
  // A fullscreen game stays on screen when the focus goes (the level pauses).
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
  s_->videoInitialized = true;

#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // OpenGL ES 3.0 is WebGL 2
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into the renderer's own framebuffer; the window's only
  // receives the finished picture, so it needs no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A stored size from a larger desktop is brought inside this one, and the
  // window opens wholly on it (offscreen the picture is the size asked for).
  int width = config.width, height = config.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_Rect usable{};
  const bool known = !config.offscreen && UsableBounds(0, usable);
  if (known) {
    std::tie(width, height) = RenderSystem::FitWindowSize(width, height, {usable.w, usable.h});
    const SDL_Point at = CentredOn(usable, width, height);
    x = at.x;
    y = at.y;
  }
  s_->window = SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags);
  if (!s_->window) return fail("cannot open a window");
  if (!config.offscreen) {
    // Smaller than this, the UI's labels are too small to read.
    const auto [minW, minH] = RenderSystem::FitWindowSize(0, 0, known ? std::pair(usable.w, usable.h) : std::pair(0, 0));
    SDL_SetWindowMinimumSize(s_->window, minW, minH);
  }
  s_->context = SDL_GL_CreateContext(s_->window);
#ifdef __EMSCRIPTEN__
  if (!s_->context) return fail("cannot create a WebGL 2 context");
  SDL_GL_MakeCurrent(s_->window, s_->context);
#else
  if (!s_->context) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(s_->window, s_->context);
  dl_iterate_phdr(&PinIfGlDriver, nullptr);
  SDL_GL_SetSwapInterval(config.vsync && !offscreen ? 1 : 0);
#endif
  s_->drainEvents = config.drainEvents;
  SDL_AddEventWatch(&SdlWindow::EventWatch, s_.get());
  NewFrame();
  return true;
}

void SdlWindow::Shutdown() {
  if (s_->window) SDL_DelEventWatch(&SdlWindow::EventWatch, s_.get());
  if (s_->context) SDL_GL_DeleteContext(s_->context);
  if (s_->window) SDL_DestroyWindow(s_->window);
  if (s_->videoInitialized) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (s_->forcedDriver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  *s_ = State{};
}

int SdlWindow::EventWatch(void* userdata, SDL_Event* event) {
  auto* s = static_cast<State*>(userdata);
  // Watching rather than polling leaves the queue to the input system.
  if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F11 && !event->key.repeat)
    s->toggleFullscreen = true;
  if (event->type == SDL_QUIT) s->closeRequested = true;
  return 0;
}

void SdlWindow::NewFrame() {
  if (!s_->window) return;
  if (s_->drainEvents) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  if (s_->toggleFullscreen) {
    s_->toggleFullscreen = false;
    SetFullscreen(!IsFullscreen());
  }
  int w = 0, h = 0, lw = 0, lh = 0;
  SDL_GL_GetDrawableSize(s_->window, &w, &h);
  SDL_GetWindowSize(s_->window, &lw, &lh);
  s_->pixelWidth = w > 0 ? w : 1;
  s_->pixelHeight = h > 0 ? h : 1;
  s_->windowWidth = lw > 0 ? lw : s_->pixelWidth;
  s_->windowHeight = lh > 0 ? lh : s_->pixelHeight;
  s_->pixelScale = float(s_->pixelWidth) / float(s_->windowWidth);
}

void SdlWindow::Swap() {
#ifdef __EMSCRIPTEN__
  if (s_->window) WaitForAnimationFrame();
#else
  if (s_->window) SDL_GL_SwapWindow(s_->window);
#endif
}

int SdlWindow::PixelWidth() const { return s_->pixelWidth; }
int SdlWindow::PixelHeight() const { return s_->pixelHeight; }
float SdlWindow::PixelScale() const { return s_->pixelScale; }
int SdlWindow::WindowWidth() const { return s_->windowWidth; }
int SdlWindow::WindowHeight() const { return s_->windowHeight; }

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (s_->window) SDL_SetWindowFullscreen(s_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::SetSize(int width, int height) {
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas to the browser's window; a size from the
  // settings would only shrink it.
  (void)width;
  (void)height;
#else
  if (!s_->window || width <= 0 || height <= 0) return;
  SDL_Rect usable{};
  const bool known = UsableBounds(SDL_GetWindowDisplayIndex(s_->window), usable);
  if (known) std::tie(width, height) = RenderSystem::FitWindowSize(width, height, {usable.w, usable.h});
  SDL_SetWindowSize(s_->window, width, height);
  // Grown past the desktop's edge it would hang off screen: all of it goes
  // back on the usable desktop, centred.
  if (IsFullscreen()) return;
  if (known) {
    const SDL_Point at = CentredOn(usable, width, height);
    SDL_SetWindowPosition(s_->window, at.x, at.y);
  } else {
    SDL_SetWindowPosition(s_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
#endif
}

std::pair<int, int> SdlWindow::UsableDesktop() const {
  SDL_Rect usable{};
  if (!UsableBounds(s_->window ? SDL_GetWindowDisplayIndex(s_->window) : 0, usable)) return {0, 0};
  return {usable.w, usable.h};
}

bool SdlWindow::IsFullscreen() const {
  return s_->window && (SDL_GetWindowFlags(s_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlWindow::TakeCloseRequest() {
  bool r = s_->closeRequested;
  s_->closeRequested = false;
  return r;
}

}  // namespace hc
