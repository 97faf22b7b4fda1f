#pragma once
// An engine subsystem (physics, animation, rendering, input, audio, ...). The
// frame loop calls every system at its phase, in the order systems were added.
// A backend and its headless twin are two Systems of one interface, chosen by
// a factory at start-up.
namespace hc {

class System {
 public:
  virtual ~System() = default;
  // Start of the frame: poll devices or the scripted twin.
  virtual void OnInput() {}
  // Once per fixed step, after the behaviours' physics-step hooks (seconds).
  virtual void OnPhysicsStep(float dt) { (void)dt; }
  // After delayed sequences resumed, before late-frame hooks (scaled seconds).
  virtual void OnAnimate(float dt) { (void)dt; }
  // Draw the frame; behaviours' OnGui runs between OnRender and OnPresent.
  virtual void OnRender() {}
  virtual void OnPresent() {}
  // After removals and the scene switch.
  virtual void OnFrameEnd() {}
};

}  // namespace hc
