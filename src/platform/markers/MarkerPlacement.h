#pragma once
// Where an off-screen marker goes: on the edge of the picture, on the line
// from the picture's center toward the object, pointing at it.
//
// The direction comes from the object's sideways and vertical offset in the
// camera's frame, not from its projected point: a point behind the camera
// projects mirrored (and one level with the camera does not project at all),
// while its offset still says which way to turn to bring it into view. For an
// object in front the two agree, since the projection only scales the offset.
#include <functional>

#include "platform/core/MathTypes.h"

namespace hc {

enum class ScreenEdge { None, Left, Right, Bottom, Top };

struct MarkerPlacement {
  bool offScreen = false;     // false: the object is in view (or the input was unusable), no marker
  Vec2 position{0};           // the marker's center, pixels from the bottom-left corner, y up
  Vec2 direction{0};          // unit, y up: where the arrow points
  float angle = 0;            // degrees counter-clockwise from screen right (atan2 of direction)
  ScreenEdge edge = ScreenEdge::None;
};

// `view`: the object in the camera's frame, metres (x right, y up, z forward).
// `fieldOfView`: vertical, degrees, of a perspective camera. `screen`: the
// picture, pixels. `margin`: pixels kept between the marker's center and the
// picture's edge.
MarkerPlacement PlaceOffscreenMarker(Vec3 view, float fieldOfView, Vec2 screen, float margin);

// Moves a placed marker along the screen edge, its centre kept `margin` from
// it, to the nearest spot round the edge where `blocked` (given a centre, in
// the placement's pixels) is false, trying one every `step` pixels each way;
// of two spots equally far, the one nearer the object's direction wins. The
// arrow keeps pointing at the object. False, and the placement unchanged,
// when the marker is not off screen or no spot round the edge is free (a
// panel over the whole picture).
bool SlideAlongEdge(MarkerPlacement& m, Vec2 screen, float margin, float step,
                    const std::function<bool(Vec2)>& blocked);

}  // namespace hc
