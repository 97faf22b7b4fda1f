#pragma once
// Device-neutral input state. Backends (SDL events, scenario scripts) turn what
// they receive into InputEvents; the state applies a frame's events at the
// start of the frame, so "pressed this frame" means "since the previous frame
// began" whatever the source, and a press and release inside one frame still
// reads as pressed and released.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/input/Key.h"

namespace hc {

// The pointer (mouse, or the first finger through the system's mouse emulation)
// counts as one touch too, so the on-screen controls work with a mouse.
inline constexpr int64_t kPointerTouchId = -1;

enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, Count };
enum class PadButton : uint8_t { South, East, West, North, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
// "south", "east", "west", "north", "start", "back", "up", "down", "left",
// "right" (case-insensitive); false for an unknown name.
bool PadButtonFromName(std::string_view name, PadButton& out);

struct InputEvent {
  enum class Kind : uint8_t {
    KeyDown, KeyUp,
    PointerDown, PointerUp, PointerMove,  // button, position
    TouchDown, TouchUp, TouchMove,        // touchId, position
    PadAxisMoved, PadButtonDown, PadButtonUp,
    NamedButtonDown, NamedButtonUp,       // scripted buttons by name
    FocusChanged,                         // value 1: the window took the keyboard focus, 0: lost it
    MinimizedChanged,                     // value 1: minimised (or hidden), 0: shown again
    AxisSet,                              // a scripted axis `name` held at `value` (NaN clears it)
  };
  Kind kind = Kind::KeyDown;
  Key key = Key::None;
  int button = 0;        // pointer button 0..2
  int64_t touchId = 0;
  Vec2 position{0};      // window pixels, origin top left, y down
  PadAxis padAxis = PadAxis::LeftX;
  PadButton padButton = PadButton::South;
  float value = 0;       // pad axis, -1..1 (y: down positive, as devices report)
  std::string name;      // NamedButton*
};

// Where the on-screen controls sit. Sizes and the jump button's place are
// fractions of the largest 16:9 frame that fits the window, pinned to its
// lower right corner (at 16:9 that is the window itself), so the controls
// keep their size and their corner at any shape, as the HUD's canvas does;
// the stick's zone is a fraction of the whole window.
struct TouchControlsLayout {
  float stickZoneRight = 0.5f;  // touches left of this fraction of the width steer
  float stickZoneTop = 0.25f;   // ... and below this fraction of the height
  float stickRadius = 0.1f;     // of the frame height
  float deadZone = 0.15f;       // of the stick radius
  Vec2 jumpCenter{0.88f, 0.78f};
  float jumpRadius = 0.09f;     // of the frame height
  float orbitSensitivity = 0.1f;  // orbit units per pixel at 1080 lines
};

// What the UI needs to draw the on-screen controls (window pixels).
struct TouchControlsView {
  bool enabled = false;
  bool stickActive = false;
  Vec2 stickCenter{0};
  Vec2 stickKnob{0};
  float stickRadius = 0;
  Vec2 jumpCenter{0};
  float jumpRadius = 0;
  bool jumpHeld = false;
};

// When the on-screen stick and buttons show in a scene that has them.
enum class TouchControlsMode : uint8_t {
  Auto,    // after a finger touches the screen; put away again by a key or a mouse click
  Always,
  Never,   // a drag still turns the camera
};

// What the player can bind a key or a mouse button to. Enter (press the
// focused button), the arrows (they always move the cat) and F11
// (fullscreen) keep their meaning and take no action; Escape is the back key
// of every menu and can only be pause's; the left button turns the camera
// when dragged and can only be attack's (a click, not a drag, attacks).
enum class KeyAction : uint8_t { Forward, Back, Left, Right, Jump, Run, Meow, Pause, Attack, Count };
inline constexpr size_t kKeyActionCount = static_cast<size_t>(KeyAction::Count);
using KeyBindings = std::array<Key, kKeyActionCount>;
// W, S, A, D, Space, Left Shift, F, Escape, the left mouse button.
KeyBindings DefaultKeyBindings();
// "Forward", "Back", "Left", "Right", "Jump", "Run", "Meow", "Pause", "Attack".
std::string_view KeyActionName(KeyAction action);
// Why `key` cannot be bound to `action` in `keys` ("Space is already Jump",
// "Escape is kept for pause and back"), or empty when it can.
std::string BindingRefusal(const KeyBindings& keys, KeyAction action, Key key);

// The player's own choices for the controls (the settings dialog).
struct PlayerControls {
  float cameraSensitivity = 1;  // multiplies the camera's drag and stick axes, 0.1 to 5
  bool invertCameraX = false;   // flips "Orbit X"
  bool invertCameraY = false;   // flips "Orbit Y"
  TouchControlsMode touchControls = TouchControlsMode::Always;
  bool toggleRun = false;       // a press of the run key starts running, the next stops
  KeyBindings keys = DefaultKeyBindings();  // a set with a conflict is not taken (defaults instead)
  // The on-screen stick's dead zone, a fraction of its radius (0 to 0.6);
  // below 0 the scene's TouchControls value stands.
  float stickDeadZone = -1;
};

struct ButtonState {
  bool held = false;
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  void Press() { if (!held) down = true; held = true; }
  void Release() { if (held) up = true; held = false; }
  void NewFrame() { down = up = false; }
};

// One keyboard-driven axis with a gentle ramp: moves toward its target at
// `sensitivity` units per second, back to rest at `gravity`, and snaps through
// zero when the direction reverses so turning round feels immediate.
struct RampedAxis {
  float value = 0;
  float sensitivity = 3;
  float gravity = 3;
  void Update(float target, float dt);
};

class InputState {
 public:
  InputState();

  // Starts a frame: clears this-frame edges and per-frame deltas.
  void NewFrame();
  void Apply(const InputEvent& e);
  // After the frame's events: ramps and derived axes. `dt` in real seconds.
  void Update(float dt);

  void SetScreenSize(Vec2 size) { screen_ = size; }
  Vec2 ScreenSize() const { return screen_; }
  // The height of the largest 16:9 frame inside the window, the unit of the
  // on-screen controls' sizes, and the jump button's center in window pixels.
  float FrameHeight() const;
  Vec2 JumpCenterPx() const;
  // Touches that begin where this returns true belong to the UI, not the controls.
  void SetPointerBlocker(std::function<bool(Vec2)> blocker) { blocker_ = std::move(blocker); }
  // Whether the scene has on-screen controls (TouchControls); whether they
  // show also depends on the player's mode.
  void SetTouchControlsEnabled(bool on);
  bool TouchControlsEnabled() const { return touchEnabled_; }
  // The stick and buttons are on screen and answer touches.
  bool TouchControlsShown() const;
  void SetPlayerControls(const PlayerControls& controls);
  const PlayerControls& Controls() const { return controls_; }

  // What is held down now (keys, buttons, touches, sticks, scripted axes,
  // the pointer's place, a lost focus) as the events that would press it
  // again on a state just Reset: a recording starts from them.
  std::vector<InputEvent> HeldAsEvents() const;
  // Everything released and at rest, as at start-up; the window's size, the
  // UI's pointer test, the on-screen layout and the controls stay.
  void Reset();
  TouchControlsLayout& Layout() { return layout_; }

  // --- keys and pointer ----------------------------------------------------
  const ButtonState& KeyState(Key k) const { return keys_[static_cast<size_t>(k)]; }
  const ButtonState& PointerButton(int b) const;
  Vec2 PointerPosition() const { return pointer_; }
  Vec2 PointerDelta() const { return pointerDelta_; }
  const ButtonState& PadButtonState(PadButton b) const { return padButtons_[static_cast<size_t>(b)]; }
  // The primary pointer button went up this frame after a press that began
  // off the UI and moved less than a click's slack: a click, not a drag.
  bool PrimaryClicked() const { return clicked_; }
  // The attack's binding went off this frame: a click of the left button
  // as above, or a press of the key or other mouse button bound to it.
  bool AttackPressed() const;
  // The run key as the player runs: held, or latched by a press when runs toggle.
  bool RunHeld() const;
  Key BoundKey(KeyAction action) const { return controls_.keys[static_cast<size_t>(action)]; }
  // The key the player uses for what the game reads as `key`: an action's
  // default key reads as the key bound to that action; others as they are.
  Key Remap(Key key) const;
  // The left stick with the dead zone applied; y up.
  Vec2 PadLeftStick() const;
  // Something over the game (a full-screen ad) took this key or button: it
  // reads as up, with no edge, until it is pressed again.
  void Take(Key k) { keys_[static_cast<size_t>(k)] = {}; }
  void Take(PadButton b) { padButtons_[static_cast<size_t>(b)] = {}; }

  // --- named axes and buttons ----------------------------------------------
  // "Horizontal", "Vertical" (keys and left stick), "Mouse X", "Mouse Y".
  float Axis(std::string_view name) const;
  // "Jump" (Space, south pad button) and any scripted button.
  ButtonState Button(std::string_view name) const;
  // The same names fed by the on-screen controls as well, plus "Orbit X" and
  // "Orbit Y" (a drag outside the controls and the right stick) and
  // "Orbit Drag X" / "Orbit Drag Y" (the drag's part alone).
  float TouchAxis(std::string_view name) const;
  ButtonState TouchButton(std::string_view name) const;
  TouchControlsView TouchView() const;

  // A scripted axis holds its value until set again; NaN clears it.
  void SetAxisOverride(std::string_view name, float value);

  // --- the window ----------------------------------------------------------
  // Whether the window holds the keyboard focus (true until told otherwise).
  bool HasFocus() const { return focused_; }
  // The focus went away since the previous frame began.
  bool FocusLostThisFrame() const { return focusLost_; }
  // The window is minimised or hidden: nobody sees a picture.
  bool Minimized() const { return minimized_; }

 private:
  struct Touch {
    enum class Role : uint8_t { None, Stick, Jump, Orbit } role = Role::None;
    Vec2 position{0};
  };
  void TouchDown(int64_t id, Vec2 p);
  void LetGoOfControls();
  void TouchMove(int64_t id, Vec2 p);
  void TouchUp(int64_t id);
  const float* Override(std::string_view name) const;
  Vec2 Stick() const;  // on-screen stick, y up, dead zone applied

  Vec2 screen_{1920, 1080};
  std::array<ButtonState, static_cast<size_t>(Key::Count)> keys_{};
  std::array<ButtonState, 3> pointerButtons_{};
  Vec2 pointer_{0};
  Vec2 pointerDelta_{0};
  std::array<float, static_cast<size_t>(PadAxis::Count)> pad_{};
  std::array<ButtonState, static_cast<size_t>(PadButton::Count)> padButtons_{};
  std::map<std::string, ButtonState, std::less<>> named_;
  std::map<std::string, float, std::less<>> overrides_;
  RampedAxis horizontal_, vertical_;
  std::function<bool(Vec2)> blocker_;
  bool touchEnabled_ = false;
  TouchControlsLayout layout_;
  std::map<int64_t, Touch> touches_;
  bool stickActive_ = false;
  int64_t stickTouch_ = 0;
  Vec2 stickCenter_{0};
  ButtonState jump_;  // the on-screen jump button
  Vec2 orbitDrag_{0};  // pixels dragged this frame by orbit touches
  PlayerControls controls_;
  bool fingerSeen_ = false;   // the last press came from a finger (auto touch controls)
  bool clickArmed_ = false;   // the primary press began off the UI and has not dragged yet
  Vec2 clickFrom_{0};
  bool clicked_ = false;
  std::array<bool, 3> pressOffUi_{};  // each pointer button's last press began off the UI
  bool runLatched_ = false;
  bool focused_ = true;
  bool focusLost_ = false;
  bool minimized_ = false;
};

// What the input system lets through, so a run recorded and a run played
// back see the same values and a minute of busy hands stays small: places
// (the mouse's, a finger's) on sixteenths of a pixel, as the mouse's whole
// pixels already are; sticks and scripted axes on kAxisSteps steps a side,
// still analogue to a thumb (a device's 1/32767 is far finer than a thumb
// holds); of a frame's several moves of one stick axis only the last, which
// is all the state keeps. A value already on its grid is left as it is.
inline constexpr int kAxisSteps = 256;
inline constexpr float kPlaceSteps = 16;  // a pixel's
float SettleAxis(float v);
Vec2 SettlePlace(Vec2 p);
void SettleEvents(std::vector<InputEvent>& events);

// Radial dead zone: below `dead` the stick rests, above it the range is
// stretched back to 0..1 so no speed is lost at the edge.
Vec2 ApplyDeadZone(Vec2 v, float dead);

}  // namespace hc
