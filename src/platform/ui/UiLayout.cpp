/*
 * Works out element rectangles and canvas scales from the arguments alone, keeping nothing between
 * calls.
 */
#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace hc {

Rect2D PlaceRect(const Rect2D& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  Vec2 pMin = parent.Min();
  Vec2 pSize = parent.Size();
  Vec2 aMin = pMin + anchorMin * pSize;
  Vec2 aMax = pMin + anchorMax * pSize;
  // With anchors at 0 and 1, a size of -20 in an 800-pixel parent gives 780: with a centred pivot
  // and no offset, a 10-pixel margin on each side.
  Vec2 s = (aMax - aMin) + size;
  Vec2 pivotAt = aMin + (aMax - aMin) * pivot + position;
  Vec2 origin = pivotAt - pivot * s;
  return {origin.x, origin.y, s.x, s.y};
}

Rect2D ScaleAbout(const Rect2D& r, Vec2 point, Vec2 scale) {
  Vec2 mn = point + (r.Min() - point) * scale;
  Vec2 mx = point + (r.Max() - point) * scale;
  // A negative scale swaps the corners; sorting them keeps width and height from going negative.
  Vec2 lo = glm::min(mn, mx), hi = glm::max(mn, mx);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float CanvasScale(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float m = std::clamp(match, 0.0f, 1.0f);
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  // Twice the reference width at the same height and match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

float CanvasFitScale(Vec2 screen, Vec2 reference) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

}  // namespace hc
