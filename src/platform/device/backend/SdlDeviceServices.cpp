// The SDL backend of the device services: rumble on attached game
// controllers, the screen saver inhibited, links handed to the desktop's URL
// handler (SDL_OpenURL, never a shell). The back key (Escape, or a phone's
// AC Back) arrives through the input backend, which reports both as Escape.
#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"

namespace hc {
namespace {

class SdlDeviceServices final : public DeviceServices {
 public:
  explicit SdlDeviceServices(DeviceConfig config) : DeviceServices(std::move(config)) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  ~SdlDeviceServices() override {
    for (auto* c : controllers_) SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

 protected:
  void DoVibrate() override {
    OpenControllers();
    for (auto* c : controllers_) SDL_GameControllerRumble(c, 0xC000, 0xC000, 400);
  }
  void DoSleepNever() override { SDL_DisableScreenSaver(); }
  void DoOpenUrl(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("could not open '" + url + "': " + SDL_GetError());
  }

 private:
  void OpenControllers() {
    for (auto* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i))
        if (auto* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
  }

  std::vector<SDL_GameController*> controllers_;
};

}  // namespace

std::unique_ptr<DeviceServices> CreateDeviceServices(bool headless, DeviceConfig config) {
  if (headless) return std::make_unique<DeviceServices>(std::move(config));
  return std::make_unique<SdlDeviceServices>(std::move(config));
}

}  // namespace hc
