/*
 * Turns a pattern into label text from the current key bindings and keeps it current. Each frame
 * compares the live bindings with the copy taken at the last write, and rewrites the text only
 * when they differ.
 */
#include "frontend/BindingHint.h"

#include "platform/input/InputSystem.h"

namespace hc {
namespace {

KeyBindings Current() {
  const InputSystem* input = InputSystem::Current();
  return input ? input->State().Controls().keys : DefaultKeyBindings();
}

}  // namespace

// "LeftShift" reads better on screen as "Left Shift", "MouseLeft" as "Left click".
std::string BindingHint::Shown(Key k) {
  switch (k) {
    case Key::MouseLeft: return "Left click";
    case Key::MouseRight: return "Right click";
    case Key::MouseMiddle: return "Middle click";
    default: break;
  }
  const std::string_view name = KeyName(k);
  // The length test leaves a bare "Left" or "Right" whole, and arrow keys keep their name unsplit.
  for (std::string_view side : {std::string_view("Left"), std::string_view("Right")})
    if (name.size() > side.size() && name.starts_with(side) && !name.ends_with("Arrow"))
      return std::string(side) + ' ' + std::string(name.substr(side.size()));
  return std::string(name);
}

std::string BindingHint::Fill(const std::string& pattern, const KeyBindings& keys) {
  std::string out;
  // With Run on LeftShift, "{Run} runs" becomes "Left Shift runs". A brace that is unclosed or
  // holds an unknown name is copied as one character and the scan goes on right after it.
  for (size_t i = 0; i < pattern.size();) {
    const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    bool replaced = false;
    if (close != std::string::npos) {
      const std::string_view name(pattern.data() + i + 1, close - i - 1);
      // The action's number is also its index in `keys`, so both must keep the same order.
      for (size_t a = 0; a < kKeyActionCount && !replaced; ++a)
        if (KeyActionName(static_cast<KeyAction>(a)) == name) {
          out += Shown(keys[a]);
          i = close + 1;
          replaced = true;
        }
    }
    if (!replaced) out += pattern[i++];
  }
  return out;
}

void BindingHint::Write() {
  shown_ = Current();
  if (auto* text = GetComponent<UiText>()) text->SetText(Fill(pattern, shown_));
}

void BindingHint::OnEnable() { Write(); }

void BindingHint::OnFrame() {
  if (Current() != shown_) Write();
  if (!withoutTouchControls) return;
  const InputSystem* input = InputSystem::Current();
  // Only in play (the scene's controls are up) and only when they do not show.
  const bool show = !input || (input->State().TouchControlsEnabled() && !input->State().TouchControlsShown());
  // Switches the text component, not the whole object, and only on a change.
  if (auto* text = GetComponent<UiText>(); text && text->IsEnabled() != show) text->SetEnabled(show);
}

void BindingHint::Describe(TypeBuilder<BindingHint>& b) {
  b.Field("pattern", &BindingHint::pattern).Field("withoutTouchControls", &BindingHint::withoutTouchControls);
}

}  // namespace hc
