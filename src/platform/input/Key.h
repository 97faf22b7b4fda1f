#pragma once
// Keyboard keys by position-independent meaning. The device back key of a
// phone arrives as Escape, so the game tests one key on every platform.
#include <cstdint>
#include <string_view>

namespace hc {

enum class Key : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // The mouse's buttons, so an action can be bound to one like to a key;
  // they are held while the pointer button is.
  MouseLeft, MouseRight, MouseMiddle,
  Count
};

// "Space", "escape", "W", "LeftShift", "UpArrow", "1" ... (case-insensitive);
// Key::None for an unknown name.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

}  // namespace hc
