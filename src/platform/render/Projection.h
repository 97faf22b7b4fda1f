#pragma once
// Projection helpers shared by cameras, the backends and tests. Screen points
// are in pixels from the bottom-left corner of the screen (or render texture),
// y up; their z is the distance in metres in front of the camera (negative
// behind it). The 2D layer uses top-left pixels: row = height - y.
#include "platform/core/MathTypes.h"

namespace hc {

struct ProjectionParams {
  bool orthographic = false;
  float fieldOfView = 60;       // degrees, vertical
  float orthographicSize = 5;   // metres, half the view's height
  float nearClip = 0.1f;        // metres
  float farClip = 500;          // metres
};

Mat4 ProjectionMatrix(const ProjectionParams& p, float aspect);
// The view matrix of a camera placed by `cameraToWorld`: it looks down its +Z
// (Forward()), with its +X (Right()) on the right of the screen and +Y up, the
// picture a left-handed y-up world gives, as the scene data is laid out.
Mat4 ViewMatrix(const Mat4& cameraToWorld);
Vec3 ProjectToScreen(const Mat4& view, const Mat4& projection, Vec3 world, float width, float height);

}  // namespace hc
