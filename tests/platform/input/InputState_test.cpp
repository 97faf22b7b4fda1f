#include "platform/core/Math.h"
#include "platform/input/InputState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hc {
namespace {

InputEvent KeyEv(Key k, bool down) {
  InputEvent e{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
  e.key = k;
  return e;
}
InputEvent TouchEv(InputEvent::Kind kind, int64_t id, Vec2 p) {
  InputEvent e{kind};
  e.touchId = id;
  e.position = p;
  return e;
}
InputEvent PadEv(PadAxis a, float v) {
  InputEvent e{InputEvent::Kind::PadAxisMoved};
  e.padAxis = a;
  e.value = v;
  return e;
}

// One frame: edges cleared, then the frame's events, then ramps.
void Frame(InputState& s, std::initializer_list<InputEvent> events, float dt = 0.1f) {
  s.NewFrame();
  for (const auto& e : events) s.Apply(e);
  s.Update(dt);
}

TEST(InputState, KeyEdgesLastOneFrameWhileHeldLasts) {
  InputState s;
  Frame(s, {KeyEv(Key::Space, true)});
  EXPECT_TRUE(s.KeyState(Key::Space).down);
  EXPECT_TRUE(s.KeyState(Key::Space).held);
  EXPECT_TRUE(s.Button("Jump").down);
  Frame(s, {});
  EXPECT_FALSE(s.KeyState(Key::Space).down);
  EXPECT_TRUE(s.KeyState(Key::Space).held);
  Frame(s, {KeyEv(Key::Space, false)});
  EXPECT_TRUE(s.KeyState(Key::Space).up);
  EXPECT_FALSE(s.KeyState(Key::Space).held);
  Frame(s, {});
  EXPECT_FALSE(s.KeyState(Key::Space).up);
}

TEST(InputState, PressAndReleaseInsideOneFrameStillReadsAsPressed) {
  InputState s;
  Frame(s, {KeyEv(Key::F, true), KeyEv(Key::F, false)});
  EXPECT_TRUE(s.KeyState(Key::F).down);
  EXPECT_TRUE(s.KeyState(Key::F).up);
  EXPECT_FALSE(s.KeyState(Key::F).held);
}

TEST(InputState, HorizontalRampsUpFallsBackAndSnapsOnReversal) {
  InputState s;
  Frame(s, {KeyEv(Key::D, true)}, 0.1f);
  EXPECT_NEAR(s.Axis("Horizontal"), 0.3f, 1e-5);
  Frame(s, {}, 0.5f);
  EXPECT_FLOAT_EQ(s.Axis("Horizontal"), 1.0f);  // capped at full
  Frame(s, {KeyEv(Key::D, false)}, 0.1f);
  EXPECT_NEAR(s.Axis("Horizontal"), 0.7f, 1e-5);
  // Reversing snaps through zero, then ramps the other way.
  Frame(s, {KeyEv(Key::LeftArrow, true)}, 0.1f);
  EXPECT_NEAR(s.Axis("Horizontal"), -0.3f, 1e-5);
  // Opposite keys together cancel out.
  Frame(s, {KeyEv(Key::RightArrow, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Horizontal"), 0.0f);
}

TEST(InputState, VerticalFollowsWAndS) {
  InputState s;
  Frame(s, {KeyEv(Key::W, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Vertical"), 1.0f);
  Frame(s, {KeyEv(Key::W, false), KeyEv(Key::S, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Vertical"), -1.0f);
}

TEST(InputState, MouseXIsThisFramesPointerMotion) {
  InputState s;
  InputEvent m{InputEvent::Kind::PointerMove};
  m.position = Vec2(100, 50);
  Frame(s, {m});
  m.position = Vec2(120, 40);
  Frame(s, {m});
  EXPECT_FLOAT_EQ(s.Axis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(s.Axis("Mouse Y"), 1.0f);
  Frame(s, {});
  EXPECT_FLOAT_EQ(s.Axis("Mouse X"), 0.0f);
}

TEST(InputState, ScriptedAxisHoldsUntilCleared) {
  InputState s;
  s.SetAxisOverride("Horizontal", -0.5f);
  Frame(s, {KeyEv(Key::D, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Horizontal"), -0.5f);
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), -0.5f);
  s.SetAxisOverride("Horizontal", NAN);
  EXPECT_FLOAT_EQ(s.Axis("Horizontal"), 1.0f);
}

TEST(DeadZone, RestsInsideAndStretchesOutside) {
  EXPECT_EQ(ApplyDeadZone(Vec2(0.1f, 0), 0.15f), Vec2(0));
  EXPECT_NEAR(ApplyDeadZone(Vec2(0.575f, 0), 0.15f).x, 0.5f, 1e-5);
  EXPECT_NEAR(glm::length(ApplyDeadZone(Vec2(0.8f, 0.6f), 0.15f)), 1.0f, 1e-5);
}

// Window 1000x500 (wider than 16:9, so the controls' frame is 889x500 at the
// right): stick radius 50 px, stick zone x < 500 and y > 125, jump button
// centered at (893, 390) with radius 45.
class TouchControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.SetScreenSize(Vec2(1000, 500));
    s.SetTouchControlsEnabled(true);
  }
  InputState s;
  using K = InputEvent::Kind;
};

TEST_F(TouchControlsTest, FloatingStickCentersWhereTheThumbLands) {
  Frame(s, {TouchEv(K::TouchDown, 7, Vec2(200, 300))});
  EXPECT_TRUE(s.TouchView().stickActive);
  EXPECT_EQ(s.TouchView().stickCenter, Vec2(200, 300));
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), 0.0f);
  // Inside the dead zone (0.15 of 50 px) nothing moves.
  Frame(s, {TouchEv(K::TouchMove, 7, Vec2(205, 300))});
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), 0.0f);
  // Dragged up past the rim: full forward, clamped.
  Frame(s, {TouchEv(K::TouchMove, 7, Vec2(200, 200))});
  EXPECT_FLOAT_EQ(s.TouchAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), 0.0f);
  Frame(s, {TouchEv(K::TouchMove, 7, Vec2(225, 300))});
  EXPECT_NEAR(s.TouchAxis("Horizontal"), (0.5f - 0.15f) / 0.85f, 1e-5);
  // The standard axis knows nothing of the on-screen stick.
  EXPECT_FLOAT_EQ(s.Axis("Horizontal"), 0.0f);
  Frame(s, {TouchEv(K::TouchUp, 7, Vec2(225, 300))});
  EXPECT_FALSE(s.TouchView().stickActive);
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), 0.0f);
}

// In a tall window the controls keep to the lower right corner at the size a
// 16:9 frame as wide as the window gives them, inside the screen.
TEST_F(TouchControlsTest, InPortraitTheJumpButtonKeepsToTheLowerRightCorner) {
  s.SetScreenSize(Vec2(500, 1000));
  const TouchControlsView v = s.TouchView();
  EXPECT_NEAR(v.jumpCenter.x, 440, 0.01f);
  EXPECT_NEAR(v.jumpCenter.y, 1000 - 281.25f * 0.22f, 0.01f);
  EXPECT_NEAR(v.jumpRadius, 281.25f * 0.09f, 0.01f);
  EXPECT_LE(v.jumpCenter.x + v.jumpRadius, 500);
  Frame(s, {TouchEv(K::TouchDown, 1, Vec2(440, 780))});  // where a height-only layout put it
  EXPECT_FALSE(s.TouchButton("Jump").held);
  Frame(s, {TouchEv(K::TouchDown, 2, v.jumpCenter + Vec2(0, v.jumpRadius * 0.9f))});
  EXPECT_TRUE(s.TouchButton("Jump").down);
}

TEST_F(TouchControlsTest, JumpButtonPressesJumpAndOrbitDragTurnsCamera) {
  Frame(s, {TouchEv(K::TouchDown, 1, Vec2(880, 400))});
  EXPECT_TRUE(s.TouchButton("Jump").down);
  EXPECT_FALSE(s.Button("Jump").held);
  Frame(s, {});
  EXPECT_TRUE(s.TouchButton("Jump").held);
  EXPECT_FALSE(s.TouchButton("Jump").down);
  Frame(s, {TouchEv(K::TouchUp, 1, Vec2(880, 400))});
  EXPECT_TRUE(s.TouchButton("Jump").up);

  // Outside stick zone and jump button: a drag turns the camera.
  Frame(s, {TouchEv(K::TouchDown, 2, Vec2(700, 100))});
  Frame(s, {TouchEv(K::TouchMove, 2, Vec2(710, 100))});
  EXPECT_GT(s.TouchAxis("Orbit X"), 0.0f);
  EXPECT_FALSE(s.TouchView().stickActive);
}

TEST_F(TouchControlsTest, TouchOverUiOrWithControlsOffDoesNothing) {
  s.SetPointerBlocker([](Vec2 p) { return p.x < 300; });
  Frame(s, {TouchEv(K::TouchDown, 1, Vec2(200, 300))});
  EXPECT_FALSE(s.TouchView().stickActive);
  s.SetPointerBlocker({});
  s.SetTouchControlsEnabled(false);
  Frame(s, {TouchEv(K::TouchDown, 2, Vec2(880, 400))});
  EXPECT_FALSE(s.TouchButton("Jump").held);
}

TEST_F(TouchControlsTest, KeysAndGamepadFeedTheSameAxes) {
  Frame(s, {KeyEv(Key::A, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), -1.0f);
  Frame(s, {KeyEv(Key::A, false)}, 1.0f);
  // The left stick, y reported downward, reads forward when pushed up.
  Frame(s, {PadEv(PadAxis::LeftY, -1.0f)});
  EXPECT_FLOAT_EQ(s.TouchAxis("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Vertical"), 1.0f);
  Frame(s, {PadEv(PadAxis::LeftY, 0.1f)});  // inside the pad's dead zone
  EXPECT_FLOAT_EQ(s.TouchAxis("Vertical"), 0.0f);
  Frame(s, {PadEv(PadAxis::RightX, 1.0f)});
  EXPECT_FLOAT_EQ(s.TouchAxis("Orbit X"), 1.0f);
  InputEvent south{K::PadButtonDown};
  south.padButton = PadButton::South;
  Frame(s, {south});
  EXPECT_TRUE(s.TouchButton("Jump").down);
}

}  // namespace
}  // namespace hc

namespace hc {
namespace {

InputEvent PointerEv(InputEvent::Kind kind, Vec2 p) {
  InputEvent e{kind};
  e.position = p;
  return e;
}

// A mouse press, an optional move, and the release, as the backend queues
// them (the pointer and its touch twin); whether the release is a click.
TEST_F(TouchControlsTest, AClickAttacksADragOrAPressOnTheUiDoesNot) {
  using K = InputEvent::Kind;
  s.SetPointerBlocker([](Vec2 p) { return p.y < 50; });
  struct Case {
    const char* what;
    Vec2 from, to;
    bool click;
  } cases[] = {
      {"still", {700, 200}, {700, 200}, true},
      {"within the slack", {700, 200}, {703, 200}, true},
      {"a drag", {700, 200}, {760, 200}, false},
      {"on the UI", {700, 20}, {700, 20}, false},
      {"on the jump button", {880, 390}, {880, 390}, false},
  };
  for (const auto& c : cases) {
    Frame(s, {PointerEv(K::PointerDown, c.from), TouchEv(K::TouchDown, kPointerTouchId, c.from)});
    EXPECT_FALSE(s.PrimaryClicked()) << c.what;
    Frame(s, {PointerEv(K::PointerMove, c.to), TouchEv(K::TouchMove, kPointerTouchId, c.to)});
    Frame(s, {PointerEv(K::PointerUp, c.to), TouchEv(K::TouchUp, kPointerTouchId, c.to)});
    EXPECT_EQ(s.PrimaryClicked(), c.click) << c.what;
    Frame(s, {});
    EXPECT_FALSE(s.PrimaryClicked()) << c.what;
  }
}

// Attack bound away from the left button: its key, or the right button's
// press off the UI, attacks; a left click no longer does.
TEST_F(TouchControlsTest, AReboundAttackGoesOffOnItsOwnKeyOrButton) {
  using K = InputEvent::Kind;
  s.SetPointerBlocker([](Vec2 p) { return p.y < 50; });
  auto press = [&](int button, Vec2 at) {
    InputEvent d = PointerEv(K::PointerDown, at);
    d.button = button;
    Frame(s, {d});
    const bool attacked = s.AttackPressed();
    InputEvent u = PointerEv(K::PointerUp, at);
    u.button = button;
    Frame(s, {u});
    return attacked || s.AttackPressed();
  };
  EXPECT_TRUE(press(0, {700, 200})) << "a click, by default";
  PlayerControls c;
  c.keys[static_cast<size_t>(KeyAction::Attack)] = Key::MouseRight;
  s.SetPlayerControls(c);
  EXPECT_FALSE(press(0, {700, 200})) << "a left click, attack on the right button";
  EXPECT_TRUE(press(1, {700, 200})) << "the right button";
  EXPECT_TRUE(s.KeyState(Key::MouseRight).up) << "held and let go like a key";
  EXPECT_FALSE(press(1, {700, 20})) << "the right button on the UI";
  c.keys[static_cast<size_t>(KeyAction::Attack)] = Key::E;
  s.SetPlayerControls(c);
  Frame(s, {KeyEv(Key::E, true)});
  EXPECT_TRUE(s.AttackPressed()) << "its key";
}

TEST_F(TouchControlsTest, AutoControlsShowAfterAFingerAndGoAwayAfterAKeyOrTheMouse) {
  using K = InputEvent::Kind;
  PlayerControls c;
  c.touchControls = TouchControlsMode::Auto;
  s.SetPlayerControls(c);
  EXPECT_FALSE(s.TouchControlsShown());
  // Hidden, a finger on the jump spot starts no jump; the touch shows them.
  Frame(s, {TouchEv(K::TouchDown, 3, Vec2(880, 390))});
  EXPECT_TRUE(s.TouchControlsShown());
  Frame(s, {TouchEv(K::TouchUp, 3, Vec2(880, 390))});
  Frame(s, {TouchEv(K::TouchDown, 4, Vec2(200, 300))});
  EXPECT_TRUE(s.TouchView().stickActive);
  Frame(s, {TouchEv(K::TouchMove, 4, Vec2(200, 200))});
  EXPECT_FLOAT_EQ(s.TouchAxis("Vertical"), 1.0f);
  // A key mid-press puts them away and lets go of the stick.
  Frame(s, {KeyEv(Key::W, true)});
  EXPECT_FALSE(s.TouchControlsShown());
  EXPECT_FALSE(s.TouchView().enabled);
  EXPECT_FALSE(s.TouchView().stickActive);
  Frame(s, {KeyEv(Key::W, false), TouchEv(K::TouchUp, 4, Vec2(200, 200))});
  Frame(s, {TouchEv(K::TouchDown, 5, Vec2(880, 390))});
  EXPECT_TRUE(s.TouchControlsShown());
  Frame(s, {TouchEv(K::TouchUp, 5, Vec2(880, 390)), TouchEv(K::TouchDown, kPointerTouchId, Vec2(600, 300))});
  EXPECT_FALSE(s.TouchControlsShown());
  // Hidden, a mouse drag in the stick's corner turns the camera.
  Frame(s, {TouchEv(K::TouchMove, kPointerTouchId, Vec2(610, 300))});
  EXPECT_GT(s.TouchAxis("Orbit X"), 0.0f);
  Frame(s, {TouchEv(K::TouchUp, kPointerTouchId, Vec2(610, 300)), TouchEv(K::TouchDown, kPointerTouchId, Vec2(200, 300))});
  Frame(s, {TouchEv(K::TouchMove, kPointerTouchId, Vec2(190, 300))});
  EXPECT_LT(s.TouchAxis("Orbit X"), 0.0f);
  EXPECT_FLOAT_EQ(s.TouchAxis("Horizontal"), 0.0f);
  // Never: not even a finger brings them.
  c.touchControls = TouchControlsMode::Never;
  s.SetPlayerControls(c);
  Frame(s, {TouchEv(K::TouchDown, 6, Vec2(880, 390))});
  EXPECT_FALSE(s.TouchControlsShown());
  EXPECT_FALSE(s.TouchButton("Jump").held);
}

TEST_F(TouchControlsTest, CameraSensitivityAndInvertScaleTheOrbitAxes) {
  using K = InputEvent::Kind;
  auto drag = [&](Vec2 by) {
    Frame(s, {TouchEv(K::TouchDown, 2, Vec2(700, 100))});
    Frame(s, {TouchEv(K::TouchMove, 2, Vec2(700, 100) + by)});
    Vec2 r(s.TouchAxis("Orbit X"), s.TouchAxis("Orbit Y"));
    // The drag axes carry the same drag, scaled and flipped alike.
    EXPECT_FLOAT_EQ(s.TouchAxis("Orbit Drag X"), r.x);
    EXPECT_FLOAT_EQ(s.TouchAxis("Orbit Drag Y"), r.y);
    Frame(s, {TouchEv(K::TouchUp, 2, Vec2(700, 100) + by)});
    return r;
  };
  const Vec2 plain = drag(Vec2(10, -10));
  ASSERT_GT(plain.x, 0.0f);
  ASSERT_GT(plain.y, 0.0f);
  PlayerControls c;
  c.cameraSensitivity = 2;
  c.invertCameraY = true;
  s.SetPlayerControls(c);
  const Vec2 set = drag(Vec2(10, -10));
  EXPECT_FLOAT_EQ(set.x, plain.x * 2);
  EXPECT_FLOAT_EQ(set.y, -plain.y * 2);
  // The right stick is a rate, no drag.
  Frame(s, {PadEv(PadAxis::RightX, 1.0f)});
  EXPECT_GT(s.TouchAxis("Orbit X"), 0.0f);
  EXPECT_FLOAT_EQ(s.TouchAxis("Orbit Drag X"), 0.0f);
  Frame(s, {PadEv(PadAxis::RightX, 0.0f)});
  c.cameraSensitivity = NAN;  // unreadable: back to 1, never NaN on the rig
  s.SetPlayerControls(c);
  EXPECT_FLOAT_EQ(s.Controls().cameraSensitivity, 1.0f);
}

TEST(InputState, ToggledRunLatchesOnEachPressOfTheRunKey) {
  InputState s;
  PlayerControls c;
  c.toggleRun = true;
  s.SetPlayerControls(c);
  Frame(s, {KeyEv(Key::LeftShift, true)});
  Frame(s, {KeyEv(Key::LeftShift, false)});
  EXPECT_TRUE(s.RunHeld());
  Frame(s, {KeyEv(Key::LeftShift, true)});
  Frame(s, {KeyEv(Key::LeftShift, false)});
  EXPECT_FALSE(s.RunHeld());
  c.toggleRun = false;
  s.SetPlayerControls(c);
  Frame(s, {KeyEv(Key::LeftShift, true)});
  EXPECT_TRUE(s.RunHeld());
  Frame(s, {KeyEv(Key::LeftShift, false)});
  EXPECT_FALSE(s.RunHeld());
}


TEST(InputState, ReboundKeysDriveTheirActionsAndTheDefaultKeysNoLonger) {
  InputState s;
  PlayerControls c;
  c.keys[static_cast<size_t>(KeyAction::Forward)] = Key::I;
  c.keys[static_cast<size_t>(KeyAction::Meow)] = Key::G;
  s.SetPlayerControls(c);
  Frame(s, {KeyEv(Key::W, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Vertical"), 0.0f);
  Frame(s, {KeyEv(Key::W, false), KeyEv(Key::I, true)}, 1.0f);
  EXPECT_FLOAT_EQ(s.Axis("Vertical"), 1.0f);
  // What the cat reads as F is the player's meow key.
  EXPECT_EQ(s.Remap(Key::F), Key::G);
  EXPECT_EQ(s.Remap(Key::Q), Key::Q);
  // A set in which two actions share a key is not taken.
  c.keys[static_cast<size_t>(KeyAction::Jump)] = Key::I;
  s.SetPlayerControls(c);
  EXPECT_EQ(s.BoundKey(KeyAction::Forward), Key::W);
  EXPECT_EQ(s.BoundKey(KeyAction::Jump), Key::Space);
}

TEST(KeyBinding, RefusesKeysOtherActionsHoldOrTheGameKeeps) {
  const KeyBindings keys = DefaultKeyBindings();
  struct Case {
    KeyAction action;
    Key key;
    const char* refusal;
  } cases[] = {
      {KeyAction::Meow, Key::G, ""},
      {KeyAction::Meow, Key::F, ""},  // its own key again
      {KeyAction::Meow, Key::Space, "Space is already Jump"},
      {KeyAction::Jump, Key::Escape, "Escape is kept for pause and back"},
      {KeyAction::Jump, Key::Return, "Enter is kept for pressing buttons"},
      {KeyAction::Left, Key::LeftArrow, "The arrows always move the cat"},
      {KeyAction::Run, Key::F11, "F11 is kept for fullscreen"},
      {KeyAction::Run, Key::None, "That key cannot be bound"},
      {KeyAction::Pause, Key::P, ""},
      {KeyAction::Pause, Key::Escape, ""},  // pause's own key
      {KeyAction::Attack, Key::MouseRight, ""},
      {KeyAction::Attack, Key::MouseLeft, ""},  // attack's own button
      {KeyAction::Jump, Key::MouseLeft, "The left button is kept for attack and the camera"},
      {KeyAction::Jump, Key::MouseMiddle, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BindingRefusal(keys, c.action, c.key), c.refusal) << KeyName(c.key);
}

}  // namespace
}  // namespace hc
