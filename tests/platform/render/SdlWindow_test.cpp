#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/render/backend/SdlWindow.h"

namespace hc {
namespace {

// F11 and closing reach the window through SDL's event watch, so they work
// while the input system, not the window, drains the queue.
TEST(SdlWindow, F11TogglesFullscreenAndClosingAsksToQuit) {
  SdlWindow window;
  WindowConfig config;
  config.offscreen = true;
  config.width = 200;
  config.height = 100;
  std::string error;
  ASSERT_TRUE(window.Init(config, &error)) << error;
  EXPECT_EQ(window.WindowWidth(), 200);
  EXPECT_GE(window.PixelWidth(), 200);
  EXPECT_FALSE(window.IsFullscreen());

  auto press = [](SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  };
  press(SDLK_F11, false);
  press(SDLK_F11, true);  // a held key toggles once
  press(SDLK_F10, false);
  window.NewFrame();
  EXPECT_TRUE(window.IsFullscreen());
  press(SDLK_F11, false);
  window.NewFrame();
  EXPECT_FALSE(window.IsFullscreen());

  EXPECT_FALSE(window.TakeCloseRequest());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(window.TakeCloseRequest());
  EXPECT_FALSE(window.TakeCloseRequest()) << "asked once";
  window.Shutdown();
}

}  // namespace
}  // namespace hc
