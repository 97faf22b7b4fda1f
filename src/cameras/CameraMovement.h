#pragma once
// Circles the world origin about the vertical axis at 75 degrees per second
// of game time (the turning house behind the main menu); still while paused.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class CameraMovement : public Behaviour {
  HC_COMPONENT(CameraMovement)
 public:
  static constexpr float kDegreesPerSecond = 75;

  void OnFrame() override;
};

}  // namespace hc
