#pragma once
// Something a UI element draws. Graphics paint in hierarchy order (a later
// sibling over an earlier one); a graphic with `raycastTarget` catches the
// pointer, so whatever lies under it (a dialog over a button) cannot be pressed.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class UiPainter;

// What a graphic needs to paint itself this frame.
struct PaintContext {
  UiPainter* painter = nullptr;
  Rect2D rect;       // window pixels
  float scale = 1;   // window pixels per reference unit
  float alpha = 1;   // group opacity
  Color tint{1, 1, 1, 1};  // a button's look, multiplied in
};

class UiGraphic : public Component {
  HC_COMPONENT(UiGraphic)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  virtual void Paint(const PaintContext& ctx) = 0;
  static void Describe(TypeBuilder<UiGraphic>& b);

 protected:
  Color Tinted(const PaintContext& ctx) const {
    return {color.r * ctx.tint.r, color.g * ctx.tint.g, color.b * ctx.tint.b, color.a * ctx.tint.a * ctx.alpha};
  }
};

}  // namespace hc
