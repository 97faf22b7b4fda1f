#pragma once
// The root of a screen-space UI: its object's descendants are laid out in a
// reference resolution and scaled to the window. Canvases draw in ascending
// `sortOrder` (then creation order); a later one lies on top.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class Canvas : public Component {
  HC_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1920, 1080};  // reference units
  float match = 0.5f;  // 0 follows the window's width, 1 its height
  // Scale so the whole reference rectangle fits the window (the smaller of
  // the width and height ratios; `match` is then unused): nothing laid out
  // inside the reference is cut off or pushed into a neighbour at any
  // window shape, and the spare room goes between the anchored corners.
  bool fit = false;
  int sortOrder = 0;

  // Window pixels per reference unit at the last layout.
  float Scale() const { return scale_; }
  static void Describe(TypeBuilder<Canvas>& b);

 private:
  friend class UiSystem;
  float scale_ = 1;
};

}  // namespace hc
