#pragma once
// Keyboard, pointer and the standard axes, as game code asks for them. Reads
// the running engine's InputSystem; with none, everything reads as idle.
//
// Axes: "Horizontal" and "Vertical" (arrows and W/A/S/D with a gentle ramp,
// and the gamepad's left stick), "Mouse X" and "Mouse Y" (pointer motion this
// frame). Buttons: "Jump" (Space, the gamepad's south button).
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/input/InputState.h"
#include "platform/input/Key.h"

namespace hc {

class Input {
 public:
  static bool GetKey(Key key);      // held
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKeyUp(Key key);    // went up this frame
  // Pointer button 0 is the primary one (left mouse button, first finger).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 MousePosition();  // window pixels, origin top left
  static float GetAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static Vec2 ScreenSize();  // window pixels
  static bool GetPadButtonDown(PadButton button);  // went down this frame
  // The window lost the keyboard focus since the previous frame began.
  static bool FocusLostThisFrame();
  static bool HasFocus();  // true while no input system runs
};

// The cat's controls: the standard axes and buttons plus the on-screen stick
// and jump button, and "Orbit X" / "Orbit Y" for the camera (a drag outside
// the controls, or the gamepad's right stick; "Orbit Drag X" / "Orbit Drag
// Y" carry the drag's part alone), scaled and flipped as the
// player set them. Two reads differ from Input, because a player expects
// them to: the primary pointer button goes "down" at a click, on release,
// and never at the end of a drag (which turned the camera) nor for a press
// on the UI, or for the scripted "Attack" button (the HUD's attack button);
// Left Shift is held while the player runs, latched by a press when runs
// toggle. The keys of the rebindable actions (W, A, S, D, Space, Left Shift,
// F) read as the keys the player bound to them. Other keys and buttons read
// as through Input.
class TouchInput {
 public:
  // Whether the cat's controls are held: every read below is idle then (no
  // axis, no press, no held key), as if the player had let go. The game
  // holds them while a level has not begun or has ended, so nothing the
  // player does behind a panel moves the cat or the camera. nullptr: never.
  using HoldHook = bool (*)();
  static inline HoldHook holdHook = nullptr;
  static bool Held() { return holdHook && holdHook(); }

  static float GetAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool GetMouseButton(int b) { return !Held() && Input::GetMouseButton(b); }
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b) { return !Held() && Input::GetMouseButtonUp(b); }
};

}  // namespace hc
