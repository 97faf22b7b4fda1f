#pragma once
// One stored setting as the stored settings hand it out and take it in a
// batch: its key and its value, a whole number, a float or a text.
#include <cstdint>
#include <string>
#include <variant>

namespace hc {

using SettingsValue = std::variant<std::int32_t, float, std::string>;

struct SettingsEntry {
  std::string key;
  SettingsValue value;
};

}  // namespace hc
