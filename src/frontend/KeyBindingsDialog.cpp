/*
 * Rebinds keys with a small state machine around `waiting_`: -1 when idle, otherwise the number of
 * the row being bound. Rebind starts a wait, and OnFrame takes the next key that goes down and
 * accepts it, refuses it or treats it as a cancel. The bindings are not held in the dialog: each
 * change loads the stored settings, edits them, saves and applies them, and Refresh then redraws
 * the labels from the store.
 */
#include "frontend/KeyBindingsDialog.h"

#include "frontend/BindingHint.h"
#include "frontend/FrontendUi.h"
#include "frontend/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"

namespace hc {
using frontend::SetText;
using frontend::Click;

void KeyBindingsDialog::Rebind(int action) {
  if (action < 0 || action >= static_cast<int>(kKeyActionCount)) {
    Log::Error("KeyBindingsDialog: no action " + std::to_string(action) + " (0 to " +
               std::to_string(kKeyActionCount - 1) + ")");
    return;
  }
  // While waiting, Space or Enter (or the pad's south button) presses the
  // focused row before this page sees the key: it is the key to bind, not
  // a new row to wait on.
  if (waiting_ >= 0) {
    // Pressing the waiting row again keeps the wait and its starting frame as they are.
    if (waiting_ == action) return;
    if (const InputSystem* input = InputSystem::Current()) {
      const InputState& st = input->State();
      if (st.KeyState(Key::Space).down || st.KeyState(Key::Return).down || st.PadButtonState(PadButton::South).down)
        return;
    }
  }
  Click();
  waiting_ = action;
  // OnFrame skips this frame, so the key or click that pressed the row is not taken as the new
  // binding.
  waitingSince_ = Time::FrameCount();
  Refresh();
  SetText(message, "Press a key for " + std::string(KeyActionName(static_cast<KeyAction>(action))) +
                       " (Escape keeps the old one)");
}

void KeyBindingsDialog::ResetKeys() {
  Click();
  waiting_ = -1;
  // The whole settings are loaded first, so that saving replaces the keys and carries the other
  // settings through unchanged.
  PlayerSettings s = PlayerSettings::Load();
  s.keys = DefaultKeyBindings();
  s.Save();
  if (Engine* e = Engine::CurrentOrNull()) ApplyPlayerSettings(*e, false);
  Refresh();
  SetText(message, "Every key is back to its default");
}

void KeyBindingsDialog::Close() {
  Click();
  waiting_ = -1;
  Owner().SetActive(false);
}

void KeyBindingsDialog::Refresh() {
  const PlayerSettings s = PlayerSettings::Load();
  for (size_t i = 0; i < keyLabels.size() && i < kKeyActionCount; ++i)
    SetText(keyLabels[i], static_cast<int>(i) == waiting_ ? std::string("...") : BindingHint::Shown(s.keys[i]));
}

void KeyBindingsDialog::OnEnable() {
  // Drops a wait left over from an earlier showing; otherwise the first key pressed on the
  // reopened page would be bound.
  waiting_ = -1;
  Refresh();
  SetText(message, "");
}

void KeyBindingsDialog::OnFrame() {
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  const InputState& st = input->State();
  if (waiting_ < 0) {
    if (st.KeyState(Key::Escape).down) Close();
    return;
  }
  if (Time::FrameCount() == waitingSince_) return;
  Key pressed = Key::None;
  // The scan stops at the first hit: if two keys go down in one frame, the one with the lower
  // number counts.
  for (int k = 1; k < static_cast<int>(Key::Count) && pressed == Key::None; ++k)
    if (st.KeyState(static_cast<Key>(k)).down) pressed = static_cast<Key>(k);
  if (pressed == Key::None) return;
  const auto action = static_cast<KeyAction>(waiting_);
  PlayerSettings s = PlayerSettings::Load();
  // Escape keeps the old key, except on pause's row, whose own key it is
  // (the page's BACK still leaves that row waiting for nothing).
  if (pressed == Key::Escape && action != KeyAction::Pause) {
    waiting_ = -1;
    Refresh();
    SetText(message, std::string(KeyActionName(action)) + " stays " + BindingHint::Shown(s.keys[static_cast<size_t>(action)]));
    return;
  }
  // An empty text means the key may be used; any other text is the reason shown to the player.
  const std::string refusal = BindingRefusal(s.keys, action, pressed);
  if (!refusal.empty()) {
    SetText(message, refusal);  // still waiting for a key that can be had
    return;
  }
  // Cleared before Refresh, which would otherwise still draw this row as "...".
  waiting_ = -1;
  s.keys[static_cast<size_t>(action)] = pressed;
  s.Save();
  if (Engine* e = Engine::CurrentOrNull()) ApplyPlayerSettings(*e, false);
  Refresh();
  SetText(message, std::string(KeyActionName(action)) + " is now " + BindingHint::Shown(pressed));
}

void KeyBindingsDialog::Describe(TypeBuilder<KeyBindingsDialog>& b) {
  b.Field("keyLabels", &KeyBindingsDialog::keyLabels)
      .Field("message", &KeyBindingsDialog::message)
      .Operation("Rebind", &KeyBindingsDialog::Rebind)
      .Operation("ResetKeys", &KeyBindingsDialog::ResetKeys)
      .Operation("Close", &KeyBindingsDialog::Close)
      .Operation("Refresh", &KeyBindingsDialog::Refresh);
}

}  // namespace hc
