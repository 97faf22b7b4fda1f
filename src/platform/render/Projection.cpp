#include "platform/core/Math.h"
#include "platform/render/Projection.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace hc {

Mat4 ProjectionMatrix(const ProjectionParams& p, float aspect) {
  aspect = std::max(aspect, 1e-4f);
  float nearClip = std::max(p.nearClip, 1e-4f);
  float farClip = std::max(p.farClip, nearClip + 1e-3f);
  if (p.orthographic) {
    float h = std::max(p.orthographicSize, 1e-4f);
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  float fov = std::clamp(p.fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

Mat4 ViewMatrix(const Mat4& cameraToWorld) {
  // A camera looks down its +Z with its +X (Right()) on the right of the
  // screen, so a player's "right" and the camera's right agree. In GL's
  // right-handed eye space that is a mirror of Z, not a turn; backends flip
  // their front-face winding to match.
  Mat4 mirror = glm::scale(Mat4(1), Vec3(1, 1, -1));
  // Scale on a camera must not squash the picture.
  Mat4 m = cameraToWorld;
  for (int c = 0; c < 3; ++c) {
    float len = glm::length(Vec3(m[c]));
    if (len > 0) m[c] /= len;
  }
  return mirror * glm::inverse(m);
}

Vec3 ProjectToScreen(const Mat4& view, const Mat4& projection, Vec3 world, float width, float height) {
  Vec4 eye = view * Vec4(world, 1);
  Vec4 clip = projection * eye;
  float depth = -eye.z;
  if (std::abs(clip.w) < 1e-6f) return Vec3(width * 0.5f, height * 0.5f, depth);
  Vec3 ndc = Vec3(clip) / clip.w;
  return Vec3((ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, depth);
}

}  // namespace hc
