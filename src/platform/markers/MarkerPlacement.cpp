/*
 * Decides whether a point in the camera's frame is in view and, if not, slides a marker from the
 * picture's center along the point's sideways direction to the margin. Unusable input returns the
 * default placement, meaning no marker.
 */
#include "platform/markers/MarkerPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hc {

MarkerPlacement PlaceOffscreenMarker(Vec3 view, float fieldOfView, Vec2 screen, float margin) {
  MarkerPlacement m;
  bool usable = std::isfinite(view.x) && std::isfinite(view.y) && std::isfinite(view.z) &&
                std::isfinite(fieldOfView) && fieldOfView > 0 && fieldOfView < 180 && screen.x > 0 &&
                screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y);
  if (!usable) return m;

  // Pixels per metre of sideways offset at one metre in front.
  const float focal = screen.y * 0.5f / std::tan(glm::radians(fieldOfView) * 0.5f);
  const Vec2 half = screen * 0.5f;
  // Multiplying by depth avoids dividing by it. At 90 degrees and 1920x1080, focal is 540, so (2,
  // 0, 1) gives 1080 against 960 and is out of view.
  if (view.z > 0 && std::abs(view.x) * focal <= view.z * half.x && std::abs(view.y) * focal <= view.z * half.y)
    return m;

  Vec2 d(view.x, view.y);
  float len = glm::length(d);
  // Straight behind: any way round will do; down reads as "turn around".
  d = len > 1e-6f ? d / len : Vec2(0, -1);

  // An oversized margin leaves zero room and puts the marker at the center.
  Vec2 room = glm::max(half - Vec2(std::max(0.0f, std::isfinite(margin) ? margin : 0.0f)), Vec2(0));
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float tx = std::abs(d.x) > 1e-6f ? room.x / std::abs(d.x) : kInf;
  float ty = std::abs(d.y) > 1e-6f ? room.y / std::abs(d.y) : kInf;
  bool sideways = tx <= ty;
  m.offScreen = true;
  m.direction = d;
  // The nearer border wins: with margin 64, direction (1, 0) lands at (1856, 540).
  m.position = half + d * std::min(tx, ty);
  m.angle = glm::degrees(std::atan2(d.y, d.x));
  m.edge = sideways ? (d.x < 0 ? ScreenEdge::Left : ScreenEdge::Right) : (d.y < 0 ? ScreenEdge::Bottom : ScreenEdge::Top);
  return m;
}

}  // namespace hc
