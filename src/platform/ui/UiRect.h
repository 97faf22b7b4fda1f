#pragma once
// Where a UI element sits inside its parent (see PlaceRect): anchors and pivot
// are fractions of the parent from its top-left corner; `position` and `size`
// are reference units of the canvas. The object's local scale (x, y) scales
// the rectangle about its pivot, so scale tweens pop elements in place.
// An object under a canvas without a UiRect fills its parent.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class UiRect : public Component {
  HC_COMPONENT(UiRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};   // pivot offset from its anchor point, reference units
  Vec2 size{100, 100};   // added to the anchors' span, reference units
  // A backdrop or a dimming layer: its own picture runs on to the window's
  // edge where it meets an edge the UI keeps free (a banner's strip, see
  // UiSystem::SetReservedEdges), while its children stay inside the free area.
  bool bleed = false;

  // Window pixels as of the last layout (zero before the first one).
  Rect2D ScreenRect() const { return rect_; }
  static void Describe(TypeBuilder<UiRect>& b);

 private:
  friend class UiSystem;
  Rect2D rect_;
};

}  // namespace hc
