/*
 * Translates between Key values and their text names. Both directions share one table indexed by
 * the enum's value, and lookup from text also accepts a few aliases. Unknown input gives None
 * either way.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>

namespace hc {
namespace {

// Order must match enum Key: "1" sits at index 28, which is Key::Alpha1. An entry out of place
// misnames the keys after it.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "MouseLeft", "MouseRight", "MouseMiddle",
};

// The unsigned char cast matters, because tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  // Starts past "None", which reaches the same result through the fallback.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (SameName(name, kNames[i])) return static_cast<Key>(i);
  // Common spellings people type in scenario scripts.
  struct Alias { std::string_view name; Key key; };
  static constexpr Alias kAliases[] = {
      {"Enter", Key::Return}, {"Esc", Key::Escape}, {"Back", Key::Escape}, {"Left", Key::LeftArrow},
      {"Right", Key::RightArrow}, {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Shift", Key::LeftShift},
      {"Ctrl", Key::LeftControl}, {"Alt", Key::LeftAlt},
  };
  for (const auto& a : kAliases)
    if (SameName(name, a.name)) return a.key;
  return Key::None;
}

std::string_view KeyName(Key key) {
  auto i = static_cast<size_t>(key);
  // Key::Count and anything beyond it fall outside the table.
  return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace hc
