/*
 * Forwards static input queries to the current InputSystem's state, looked up afresh on each call,
 * so no pointer is kept between frames. Input reads that state as it is, through St. TouchInput
 * goes through Cat, which also yields null while the controls are held, and then applies key
 * remapping, the run latch and the on-screen controls.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace hc {
namespace {

const InputState* St() {
  InputSystem* s = InputSystem::Current();
  return s ? &s->State() : nullptr;
}

// The cat's controls while held read as no input system at all.
const InputState* Cat() { return TouchInput::Held() ? nullptr : St(); }

}  // namespace

bool Input::GetKey(Key key) { auto* s = St(); return s && s->KeyState(key).held; }
bool Input::GetKeyDown(Key key) { auto* s = St(); return s && s->KeyState(key).down; }
bool Input::GetKeyUp(Key key) { auto* s = St(); return s && s->KeyState(key).up; }
bool Input::GetMouseButton(int b) { auto* s = St(); return s && s->PointerButton(b).held; }
bool Input::GetMouseButtonDown(int b) { auto* s = St(); return s && s->PointerButton(b).down; }
bool Input::GetMouseButtonUp(int b) { auto* s = St(); return s && s->PointerButton(b).up; }
Vec2 Input::MousePosition() { auto* s = St(); return s ? s->PointerPosition() : Vec2(0); }
float Input::GetAxis(std::string_view name) { auto* s = St(); return s ? s->Axis(name) : 0.0f; }
bool Input::GetButton(std::string_view name) { auto* s = St(); return s && s->Button(name).held; }
bool Input::GetButtonDown(std::string_view name) { auto* s = St(); return s && s->Button(name).down; }
bool Input::GetButtonUp(std::string_view name) { auto* s = St(); return s && s->Button(name).up; }
bool Input::GetPadButtonDown(PadButton b) { auto* s = St(); return s && s->PadButtonState(b).down; }
bool Input::FocusLostThisFrame() { auto* s = St(); return s && s->FocusLostThisFrame(); }
bool Input::HasFocus() { auto* s = St(); return !s || s->HasFocus(); }
// The fallback is a plausible non-zero size, so a caller that divides by it still works with no
// input system.
Vec2 Input::ScreenSize() { auto* s = St(); return s ? s->ScreenSize() : Vec2(1920, 1080); }

bool TouchInput::GetKey(Key key) {
  auto* s = Cat();
  if (!s) return false;
  // Left Shift is handled before Remap because running may be latched, which the bound key's held
  // state alone would not show. Its down and up edges below still come from the bound key.
  return key == Key::LeftShift ? s->RunHeld() : s->KeyState(s->Remap(key)).held;
}
bool TouchInput::GetKeyDown(Key key) { auto* s = Cat(); return s && s->KeyState(s->Remap(key)).down; }
bool TouchInput::GetKeyUp(Key key) { auto* s = Cat(); return s && s->KeyState(s->Remap(key)).up; }
bool TouchInput::GetMouseButtonDown(int b) {
  auto* s = Cat();
  if (!s) return false;
  // Other pointer buttons report the raw press. Button 0 reports the attack instead, from either
  // the bound attack key or the scripted button.
  if (b != 0) return s->PointerButton(b).down;
  return s->AttackPressed() || s->Button("Attack").down;
}
float TouchInput::GetAxis(std::string_view name) { auto* s = Cat(); return s ? s->TouchAxis(name) : 0.0f; }
bool TouchInput::GetButton(std::string_view name) { auto* s = Cat(); return s && s->TouchButton(name).held; }
bool TouchInput::GetButtonDown(std::string_view name) { auto* s = Cat(); return s && s->TouchButton(name).down; }
bool TouchInput::GetButtonUp(std::string_view name) { auto* s = Cat(); return s && s->TouchButton(name).up; }

}  // namespace hc
