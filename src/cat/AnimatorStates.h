#pragma once
// Parameter names of the cat's animation data, kept as one table for tools and
// content checks. The cat's own code writes the literal names it needs.
#include <string_view>

namespace hc {

struct AnimatorStates {
  static constexpr std::string_view Horizontal = "horizontal";
  static constexpr std::string_view Vertical = "vertical";
  static constexpr std::string_view SpecialType = "specialtype";
  static constexpr std::string_view jump = "Jump";
  static constexpr std::string_view attack = "Attack";
  static constexpr std::string_view meow = "Meow";
};

}  // namespace hc
