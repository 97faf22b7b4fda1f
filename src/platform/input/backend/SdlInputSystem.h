#pragma once
// The SDL backend of the input system; only the input folder includes it
// (CreateInputSystem picks it).
#include <functional>
#include <memory>

#include "platform/input/InputSystem.h"

namespace hc {

// SDL events to InputEvents. Game controllers are opened as they are plugged in.
class SdlInputSystem final : public InputSystem {
 public:
  using Options = InputBackendOptions;
  explicit SdlInputSystem(Options options);
  ~SdlInputSystem() override;
  void HandleEvent(const void* sdlEvent) override;
  // Each event OnInput pumps is handed to these too (the renderer's resize, ...).
  void AddEventListener(std::function<void(const void* sdlEvent)> listener);
  void WaitForEvents(float seconds) override;

 protected:
  void Poll() override;

 private:
  struct State;
  std::unique_ptr<State> sdl_;
};

}  // namespace hc
