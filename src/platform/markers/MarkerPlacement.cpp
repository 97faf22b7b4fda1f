/*
 * Places a marker on the picture's edge for an object out of view, then can slide it off spots
 * that are taken. PlaceOffscreenMarker casts a ray from the center toward the object and stops it
 * at the margin. SlideAlongEdge takes that result and treats the same inset rectangle as a closed
 * loop, measured by distance, stepping both ways from the marker. Both must be given the same
 * screen and margin for the loop to pass through the marker.
 */
#include "platform/core/Math.h"
#include "platform/markers/MarkerPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hc {

MarkerPlacement PlaceOffscreenMarker(Vec3 view, float fieldOfView, Vec2 screen, float margin) {
  MarkerPlacement m;
  // Zero sizes, NaN or a field of view outside 0 to 180 yield the default placement, meaning no
  // marker.
  bool usable = std::isfinite(view.x) && std::isfinite(view.y) && std::isfinite(view.z) &&
                std::isfinite(fieldOfView) && fieldOfView > 0 && fieldOfView < 180 && screen.x > 0 &&
                screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y);
  if (!usable) return m;

  // Pixels per metre of sideways offset at one metre in front.
  const float focal = screen.y * 0.5f / std::tan(glm::radians(fieldOfView) * 0.5f);
  const Vec2 half = screen * 0.5f;
  // Compares against view.z times half instead of dividing by view.z, which may be near zero. At
  // 1920x1080 and 60 degrees focal is about 935, so an object 10 m ahead leaves the view about
  // 10.3 m to the side. The margin plays no part in this test.
  if (view.z > 0 && std::abs(view.x) * focal <= view.z * half.x && std::abs(view.y) * focal <= view.z * half.y)
    return m;

  Vec2 d(view.x, view.y);
  float len = glm::length(d);
  // Straight behind: any way round will do; down reads as "turn around".
  d = len > 1e-6f ? d / len : Vec2(0, -1);

  // A negative or non-finite margin counts as 0, and one larger than half the picture leaves no
  // room, putting the marker at the center on that axis.
  Vec2 room = glm::max(half - Vec2(std::max(0.0f, std::isfinite(margin) ? margin : 0.0f)), Vec2(0));
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Distance along d to the side edge and to the top or bottom edge; the smaller is hit first.
  // With room (900, 480) and d (0.6, 0.8), tx is 1500 and ty 600, so the marker sits on the top
  // edge at (1320, 1020) of a 1920x1080 picture. A near-zero component gives infinity, and since d
  // is a unit vector the other stays finite.
  float tx = std::abs(d.x) > 1e-6f ? room.x / std::abs(d.x) : kInf;
  float ty = std::abs(d.y) > 1e-6f ? room.y / std::abs(d.y) : kInf;
  bool sideways = tx <= ty;
  m.offScreen = true;
  m.direction = d;
  m.position = half + d * std::min(tx, ty);
  m.angle = glm::degrees(std::atan2(d.y, d.x));
  m.edge = sideways ? (d.x < 0 ? ScreenEdge::Left : ScreenEdge::Right) : (d.y < 0 ? ScreenEdge::Bottom : ScreenEdge::Top);
  return m;
}

namespace {

// The edge a marker's centre runs along: the picture less `margin` all
// round, walked counter-clockwise from its bottom-left corner.
struct EdgeLoop {
  Vec2 lo, hi;
  float Length() const { return 2 * ((hi.x - lo.x) + (hi.y - lo.y)); }
  // Distance along the loop of the point of the loop nearest `p`.
  float At(Vec2 p) const {
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    p = glm::clamp(p, lo, hi);
    const float left = p.x - lo.x, right = hi.x - p.x, bottom = p.y - lo.y, top = hi.y - p.y;
    // At a corner two sides tie, but both formulas give the same distance there, except
    // bottom-left, where bottom wins and gives 0 rather than the full length.
    const float nearest = std::min({left, right, bottom, top});
    if (nearest == bottom) return p.x - lo.x;
    if (nearest == right) return w + (p.y - lo.y);
    if (nearest == top) return w + h + (hi.x - p.x);
    return 2 * w + h + (hi.y - p.y);
  }
  // The inverse of At for points on the loop. fmod keeps the sign, so negative distances are
  // shifted up: on a loop of 5520, -100 becomes 5420, 100 pixels up the left side. Length must be
  // above 0.
  Vec2 Point(float t) const {
    const float w = hi.x - lo.x, h = hi.y - lo.y, length = Length();
    t = std::fmod(t, length);
    if (t < 0) t += length;
    if (t <= w) return {lo.x + t, lo.y};
    if (t <= w + h) return {hi.x, lo.y + (t - w)};
    if (t <= 2 * w + h) return {hi.x - (t - w - h), hi.y};
    return {lo.x, hi.y - (t - 2 * w - h)};
  }
  ScreenEdge EdgeOf(Vec2 p) const {
    const float left = p.x - lo.x, right = hi.x - p.x, bottom = p.y - lo.y, top = hi.y - p.y;
    const float nearest = std::min({left, right, bottom, top});
    // Left and right win ties at corners, as they do in PlaceOffscreenMarker.
    if (nearest == left) return ScreenEdge::Left;
    if (nearest == right) return ScreenEdge::Right;
    return nearest == bottom ? ScreenEdge::Bottom : ScreenEdge::Top;
  }
};

}  // namespace

bool SlideAlongEdge(MarkerPlacement& m, Vec2 screen, float margin, float step,
                    const std::function<bool(Vec2)>& blocked) {
  if (!m.offScreen || !blocked) return false;
  if (!blocked(m.position)) return true;
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(margin)) return false;
  const Vec2 room = glm::max(screen * 0.5f - Vec2(std::max(0.0f, margin)), Vec2(0));
  const EdgeLoop loop{screen * 0.5f - room, screen * 0.5f + room};
  const float length = loop.Length();
  // Zero when the margin uses up both axes; Point could not wrap on such a loop.
  if (!(length > 0)) return false;
  const float from = loop.At(m.position);
  const Vec2 center = screen * 0.5f;
  // Half the loop each way covers all of it: 5520 long with a step of 40 gives 69 tries. k starts
  // at 1 because the marker's own spot was tested above.
  const int tries = static_cast<int>(std::ceil(length * 0.5f / step));
  for (int k = 1; k <= tries; ++k) {
    const Vec2 ahead = loop.Point(from + k * step), behind = loop.Point(from - k * step);
    const bool aheadFree = !blocked(ahead), behindFree = !blocked(behind);
    if (!aheadFree && !behindFree) continue;
    Vec2 to = aheadFree ? ahead : behind;
    if (aheadFree && behindFree) {
      // Cosine of the angle between the spot, seen from the center, and the object's direction;
      // larger is closer. On a tie the counter-clockwise spot is kept.
      auto along = [&](Vec2 p) {
        const Vec2 d = p - center;
        const float len = glm::length(d);
        return len > 0 ? glm::dot(d / len, m.direction) : -1.0f;
      };
      to = along(behind) > along(ahead) ? behind : ahead;
    }
    // The placement is first written here, so a failed search leaves it untouched. Direction and
    // angle keep their values.
    m.position = to;
    m.edge = loop.EdgeOf(to);
    return true;
  }
  return false;
}

}  // namespace hc
