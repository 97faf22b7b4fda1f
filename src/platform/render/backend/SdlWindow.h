#pragma once
// The game window and its OpenGL 3.3 core context. Resizable, high-DPI aware,
// F11 toggles desktop fullscreen, and a fullscreen window that loses the
// focus is not minimised (the input system hears of the focus loss and the
// game pauses its level itself). With `offscreen`
// it uses SDL's offscreen driver (Mesa EGL, no display needed) and stays
// hidden, so tests and screenshots work on a server.
//
// SDL is only included by SdlWindow.cpp; this header forward-declares.
#include <memory>
#include <string>
#include <utility>

union SDL_Event;

namespace hc {

struct WindowConfig {
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  std::string title = "Housecat Havoc";
  bool fullscreen = false;
  bool offscreen = false;
  bool vsync = true;
  // When nothing else drains SDL's event queue (tools, benchmarks, the demo),
  // the window pumps and drains it itself each frame.
  bool drainEvents = false;
};

class SdlWindow {
 public:
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window and makes its context current; false with `error` set.
  bool Init(const WindowConfig& config, std::string* error);
  void Shutdown();
  // Applies a pending fullscreen toggle and refreshes the drawable size.
  void NewFrame();
  void Swap();

  // The drawable in pixels (larger than the window size on high-DPI screens).
  int PixelWidth() const;
  int PixelHeight() const;
  // The window in screen coordinates: what pointer events and the UI use.
  int WindowWidth() const;
  int WindowHeight() const;
  // Drawable pixels per window coordinate (2 on a typical high-DPI screen).
  float PixelScale() const;
  void SetFullscreen(bool fullscreen);
  // The windowed size in screen coordinates (kept for later while fullscreen),
  // brought inside the usable desktop of the window's display and placed
  // wholly on it, centred.
  void SetSize(int width, int height);
  // The usable area (less task bars and docks) of the window's display, in
  // screen coordinates; {0, 0} when SDL cannot tell.
  std::pair<int, int> UsableDesktop() const;
  bool IsFullscreen() const;
  // The user asked to close the window since the last call.
  bool TakeCloseRequest();

 private:
  struct State;
  static int EventWatch(void* userdata, SDL_Event* event);
  std::unique_ptr<State> s_;
};

}  // namespace hc
