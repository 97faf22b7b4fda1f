#pragma once
// The immediate-mode GUI for debug and test panels, called from a
// component's OnGui hook: widgets at pixel rectangles, drawn over the
// retained UI, answering a press in the same call.
#include <string_view>

#include "platform/ui/UiSystem.h"

namespace hc {

class Gui {
 public:
  // The shared button style: a change holds for every immediate button.
  static GuiStyle& ButtonStyle();
  static bool Button(const Rect2D& r, std::string_view label);
  static void Label(const Rect2D& r, std::string_view text, Color color = Color{1, 1, 1, 1});
  static float ScreenWidth();   // window pixels
  static float ScreenHeight();
};

}  // namespace hc
