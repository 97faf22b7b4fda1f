/*
 * Drives the input layer through a real engine, once with hand-built SDL events and once with text
 * commands. A test sends its input, runs a frame of 0.1 s and then reads the static Input and
 * TouchInput state, because input takes effect when a frame begins; only the quit request is read
 * without one. State carries over from step to step inside a test, so a key held or a finger
 * placed earlier is still down later, and the steps cannot be reordered freely.
 */
#include "platform/input/backend/SdlInputSystem.h"

#include <SDL.h>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"

namespace hc {
namespace {

SDL_Event KeyEvent(SDL_Keycode sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() {
    // The engine takes over the unique_ptr and hands back a plain pointer, so `input` is valid
    // only while `engine` lives.
    input = engine.AddSystem(std::make_unique<SdlInputSystem>(SdlInputSystem::Options{false}));
    // Finger events carry fractions of the window, so the size fixes their pixels: a finger at
    // 0.88, 0.78 lands at 880, 390.
    input->SetScreenSize(1000, 500);
  }
  void Send(const SDL_Event& e) { input->HandleEvent(&e); }
  void Frame() { engine.Frame(0.1f); }
  Engine engine;
  SdlInputSystem* input = nullptr;
};

TEST_F(SdlInputTest, KeysReachGameCodeWithFrameEdges) {
  Send(KeyEvent(SDLK_SPACE, true));
  EXPECT_FALSE(Input::GetKey(Key::Space));  // applied at the start of the next frame
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  // Auto-repeat arrives as another key-down. It must not raise a second down edge, yet the key has
  // to stay held.
  SDL_Event repeat = KeyEvent(SDLK_SPACE, true);
  repeat.key.repeat = 1;
  Send(repeat);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  // A release and a press of different keys sent before one frame must both show up in it.
  Send(KeyEvent(SDLK_SPACE, false));
  Send(KeyEvent(SDLK_ESCAPE, true));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Escape));  // the back key
}

TEST_F(SdlInputTest, MouseFingersAndGamepadFeedTheTouchControls) {
  engine.CreateObject("Controls")->AddComponent<TouchControls>();
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 200;
  down.button.y = 300;
  Send(down);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(200, 300));
  // Dragging 60 pixels to the right from the press at 200 is enough to push the on-screen stick
  // fully over.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 260;
  move.motion.y = 300;
  Send(move);
  Frame();
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 1.0f);
  // The on-screen stick is read through TouchInput alone; the plain axis of the same name must
  // stay at rest.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

  // A finger on the jump button; the mouse emulation of that finger must not
  // count as a second touch.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.88f;
  finger.tfinger.y = 0.78f;
  Send(finger);
  SDL_Event emulated{};
  emulated.type = SDL_MOUSEBUTTONDOWN;
  emulated.button.which = SDL_TOUCH_MOUSEID;
  emulated.button.button = SDL_BUTTON_LEFT;
  // The same spot as the finger: 0.88 * 1000 and 0.78 * 500.
  emulated.button.x = 880;
  emulated.button.y = 390;
  Send(emulated);
  Frame();
  EXPECT_TRUE(TouchInput::GetButtonDown("Jump"));
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 1.0f);  // the stick touch is untouched

  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
  // The lowest raw value divided by 32767 is slightly beyond -1, but the axis must read exactly
  // -1.
  axis.caxis.value = -32768;
  Send(axis);
  SDL_Event south{};
  south.type = SDL_CONTROLLERBUTTONDOWN;
  south.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Send(south);
  Frame();
  EXPECT_FLOAT_EQ(TouchInput::GetAxis("Orbit X"), -1.0f);
  EXPECT_TRUE(Input::GetButton("Jump"));
}

// What a frame applies is what a recording keeps: fingers named by the
// lowest free number from 1 whatever the device calls them, places on
// sixteenths of a pixel, a stick on its 256 steps a side and moved once.
TEST_F(SdlInputTest, AFrameLetsThroughSettledValuesAndSmallFingerNumbers) {
  std::vector<InputEvent> seen;
  // The tap replaces `seen` on each frame, so it holds the last frame's events only. It is
  // captured by reference and must outlive the frames run here.
  input->SetFrameTap([&](float, std::vector<InputEvent>& events) { seen = events; });
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  };
  auto stick = [&](Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = v;
    Send(e);
  };
  finger(SDL_FINGERDOWN, 9000001, 0.123457f, 0.5f);
  finger(SDL_FINGERDOWN, -1, 0.7f, 0.3f);  // the pointer's own id on some devices
  stick(12345);
  // Both stick moves come before the same frame. Only the later one survives, which leaves three
  // events: two fingers and one axis.
  stick(-20000);
  Frame();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].touchId, 1);
  // 123.457 * 16 is about 1975.3, which rounds to 1975, and 1975 / 16 = 123.4375. The height is
  // 0.5 * 500 = 250.
  EXPECT_EQ(seen[0].position, Vec2(123.4375f, 250));  // 123.457 px, to the sixteenth
  EXPECT_EQ(seen[1].touchId, 2);
  // -20000 / 32767 * 256 is about -156.25, so the settled value is -156 / 256 = -0.609375.
  EXPECT_EQ(seen[2].value, std::round(-20000 / 32767.0f * 256) / 256);
  EXPECT_LT(Input::GetAxis("Horizontal"), -0.4f);  // still the analogue stick past its dead zone

  finger(SDL_FINGERUP, 9000001, 0.2f, 0.5f);
  finger(SDL_FINGERDOWN, 42, 0.4f, 0.5f);  // takes the number let go
  finger(SDL_FINGERMOTION, -1, 0.71f, 0.3f);
  Frame();
  ASSERT_EQ(seen.size(), 3u);
  // The release and the new press share number 1 within one frame, so their order matters: the
  // release has to come first. The finger still down keeps number 2.
  EXPECT_EQ(seen[0].touchId, 1);
  EXPECT_EQ(seen[1].touchId, 1);
  EXPECT_EQ(seen[2].touchId, 2);
}

TEST_F(SdlInputTest, QuitEventAsksTheEngineToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Send(quit);
  // No frame is run: the request must be visible as soon as the event is handled.
  EXPECT_TRUE(engine.QuitRequested());
}

class ScriptedInputTest : public ::testing::Test {
 protected:
  ScriptedInputTest() { input = engine.AddSystem(CreateInputSystem(true)); }
  void Frame() { engine.Frame(0.1f); }
  Engine engine;
  InputSystem* input = nullptr;
};

TEST_F(ScriptedInputTest, CommandsDriveKeysButtonsAxesAndThePointer) {
  // Command returns an empty string on success and the error text otherwise.
  ASSERT_EQ(input->Command("key Space tap"), "");
  ASSERT_EQ(input->Command("button Fire down"), "");
  // The quotes keep a name with a space in it together as one argument.
  ASSERT_EQ(input->Command("axis \"Mouse X\" 0.5"), "");
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetButtonDown("Fire"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));  // a tap lifts the next frame
  EXPECT_TRUE(Input::GetButton("Fire"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);  // held until set again

  ASSERT_EQ(input->Command("pointer tap 10 20"), "");
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vec2(10, 20));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // A null `error` means that the command must fail but its wording is not pinned down.
  struct Bad { const char* line; const char* error; };
  const Bad bad[] = {
      {"key Hyper down", "input: unknown key 'Hyper'"},
      {"pointer tap 5000 5", "input: pointer position 5000 5 lies outside the window"},
      {"axis Horizontal fast", nullptr},
      {"key Space sideways", nullptr},
      {"jump", nullptr},
      {"button \"Jump down", "input: unclosed quote in 'button \"Jump down'"},
  };
  for (const auto& b : bad) {
    std::string err = input->Command(b.line);
    EXPECT_FALSE(err.empty()) << b.line;
    if (b.error) {
      EXPECT_EQ(err, b.error);
    }
  }
}

}  // namespace
}  // namespace hc
