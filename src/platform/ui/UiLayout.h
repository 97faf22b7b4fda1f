#pragma once
// Rectangle placement math, free of scene objects so it can be checked alone.
// Every rectangle is in window pixels with the origin at the top left and y
// growing downward; anchors and pivots are fractions of the parent measured
// from its top-left corner ((0,0) top left, (1,1) bottom right).
#include "platform/core/MathTypes.h"

namespace hc {

struct Rect2D {
  float x = 0, y = 0, w = 0, h = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + w, y + h}; }
  Vec2 Size() const { return {w, h}; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Half-open, so two touching rectangles never both hold a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

// Where a child sits in `parent`: the anchors span a part of the parent, the
// child is that span plus `size` (so anchors together and `size` give a fixed
// size; anchors apart and zero `size` stretch), and the pivot point of the
// child lands `position` away from the matching point of the anchor span.
// `position` and `size` are already in pixels.
Rect2D PlaceRect(const Rect2D& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size);

// Scales a rectangle about a point (the pivot), for pop-in tweens on scale.
Rect2D ScaleAbout(const Rect2D& r, Vec2 point, Vec2 scale);

// Pixels per reference unit for a canvas laid out at `reference` shown in a
// window of `screen`: blends matching the width (match 0) and the height
// (match 1) in log space, so a blend of 0.5 treats a doubling in either
// direction alike.
float CanvasScale(Vec2 screen, Vec2 reference, float match);
// Pixels per reference unit that fit all of `reference` inside `screen`.
float CanvasFitScale(Vec2 screen, Vec2 reference);

}  // namespace hc
