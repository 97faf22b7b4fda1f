// The SDL backend of the device services: rumble on attached game
// controllers, the screen saver inhibited, links handed to the desktop's URL
// handler (SDL_OpenURL, never a shell), and Escape or the AC Back key as the
// device back key.
#include <SDL.h>

#include <atomic>

#include "platform/core/Log.h"
#include "platform/device/DeviceServices.h"

namespace hc {
namespace {

class SdlDeviceServices final : public DeviceServices {
 public:
  explicit SdlDeviceServices(DeviceConfig config) : DeviceServices(std::move(config)) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_AddEventWatch(&SdlDeviceServices::Watch, this);
  }
  ~SdlDeviceServices() override {
    SDL_DelEventWatch(&SdlDeviceServices::Watch, this);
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
  bool PollBackKey() override { return back_.exchange(false); }

 private:
  static int Watch(void* self, SDL_Event* e) {
    if (e->type == SDL_KEYDOWN && !e->key.repeat &&
        (e->key.keysym.sym == SDLK_ESCAPE || e->key.keysym.sym == SDLK_AC_BACK))
      static_cast<SdlDeviceServices*>(self)->back_ = true;
    return 0;
  }
  void OpenControllers() {
    for (auto* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i))
        if (auto* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
  }

  std::vector<SDL_GameController*> controllers_;
  std::atomic<bool> back_{false};  // the event watch may run on another thread
};

}  // namespace

std::unique_ptr<DeviceServices> CreateDeviceServices(bool headless, DeviceConfig config) {
  if (headless) return std::make_unique<DeviceServices>(std::move(config));
  return std::make_unique<SdlDeviceServices>(std::move(config));
}

}  // namespace hc
