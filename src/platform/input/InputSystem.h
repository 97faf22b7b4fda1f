#pragma once
// The input subsystem: one InputState fed by a backend. The SDL backend
// (backend/SdlInputSystem.h) turns
// window events into InputEvents; the scripted twin takes scenario commands.
// Both queue what arrives between frames and apply it at the start of the
// next frame (the OnInput phase), so game code sees the same edges from either.
//
// The SDL backend never owns the window: the app pumps SDL events and hands
// each one to HandleEvent (and to the renderer), or lets OnInput pump them and
// forward each to the listeners it added.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"
#include "platform/input/InputState.h"

namespace hc {

class InputSystem : public System {
 public:
  ~InputSystem() override;

  // The input system of the running engine, or nullptr.
  static InputSystem* Current();

  // An SDL_Event (passed as void* to keep SDL out of this header). The
  // scripted twin ignores device events. A quit event asks the engine to quit.
  virtual void HandleEvent(const void* sdlEvent) { (void)sdlEvent; }

  // Scenario command, one line without the leading word "input":
  //   axis NAME VALUE | key NAME down|up|tap | button NAME down|up|tap |
  //   pointer down|up|tap [X Y] | pointer move X Y |
  //   window focus lost|gained | window minimize|restore
  // NAME may be quoted ("Mouse X"). Tap: down this frame, up the next.
  // Returns an empty string, or one line saying what is wrong.
  std::string Command(std::string_view line);
  // Queues an event for the start of the next frame.
  void Queue(InputEvent e) { queue_.push_back(std::move(e)); }

  // Sleeps until an event arrives or `seconds` pass (a minimised window);
  // the scripted twin returns at once, so a script runs at full speed.
  virtual void WaitForEvents(float seconds) { (void)seconds; }

  void OnInput() override;
  // Runs one input frame with an explicit real-time step (tests, tools).
  void Step(float dt);

  // Runs after each frame's events are applied, before anyone reads them:
  // what lies over the game (a full-screen ad) takes the presses meant for it.
  void SetTaker(std::function<void(InputState&)> taker) { taker_ = std::move(taker); }
  // Sees, and may replace, the events a frame is about to apply (`dt` in
  // real seconds): a recorder copies them, a replay puts its own in their
  // place. Runs after Poll, before the events apply. Empty: none.
  using FrameTap = std::function<void(float dt, std::vector<InputEvent>& events)>;
  void SetFrameTap(FrameTap tap) { tap_ = std::move(tap); }
  // Takes what the devices sent since the last frame without running a
  // frame (a paused replay still answers its controls): Poll, then the tap
  // with a `dt` of -1, and nothing applies.
  void PollOnly();

  InputState& State() { return state_; }
  const InputState& State() const { return state_; }
  Vec2 ScreenSize() const { return state_.ScreenSize(); }
  // The window's size as its backend (or a script) last told it; the state's
  // size follows it, unless someone pinned that to another (a replay plays
  // at the size it was recorded at).
  void SetScreenSize(int width, int height);
  Vec2 WindowSize() const { return window_.x > 0 ? window_ : state_.ScreenSize(); }

 protected:
  // Backend hook at the start of OnInput, before queued events apply.
  virtual void Poll() {}

 private:
  InputState state_;
  Vec2 window_{0};
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> nextFrame_;  // the "up" halves of taps
  std::function<void(InputState&)> taker_;
  FrameTap tap_;
};

// How the SDL backend (backend/SdlInputSystem.h) takes its events.
struct InputBackendOptions {
  // OnInput pumps SDL events itself; off when the app pumps and calls HandleEvent.
  bool pumpEvents = true;
};

// The scenario runner's twin: no device at all.
class ScriptedInputSystem final : public InputSystem {};

// The headless run gets the scripted twin; a windowed run gets SDL.
std::unique_ptr<InputSystem> CreateInputSystem(bool headless, InputBackendOptions options = {});

}  // namespace hc
