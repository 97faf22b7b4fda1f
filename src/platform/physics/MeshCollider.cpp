/*
 * Describes a triangle mesh, either from the given vertices or generated from size as a flat quad
 * or a box.
 */
#include "platform/physics/MeshCollider.h"

namespace hc {

void MeshCollider::Describe(TypeBuilder<MeshCollider>& b) {
  b.Field("size", &MeshCollider::size).Field("vertices", &MeshCollider::vertices).Field("indices", &MeshCollider::indices);
}

std::string MeshCollider::BuildShape(Vec3 scale, ShapeDesc& out) const {
  out = ShapeDesc{};
  out.kind = ShapeDesc::Kind::Mesh;
  if (!vertices.empty()) {
    out.vertices.reserve(vertices.size());
    for (Vec3 v : vertices) out.vertices.push_back(v * scale);
    out.indices = indices;
    return CheckShape(out);
  }
  Vec3 h = size * scale * 0.5f;
  if (!(size.x > 0 && size.z > 0 && size.y >= 0)) return "size must be above 0 on x and z and not below 0 on y";
  if (size.y == 0) {
    // Both triangles are wound to face +y.
    out.vertices = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
    out.indices = {0, 2, 1, 0, 3, 2};
  } else {
    // Bits 0, 1 and 2 of i pick the sides on x, y and z: corner 5 is (+x, -y, +z).
    for (int i = 0; i < 8; ++i) out.vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Two triangles per face, wound outwards.
    out.indices = {0, 2, 1, 1, 2, 3,  4, 5, 6, 5, 7, 6,  0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7,  0, 4, 2, 2, 4, 6,  1, 3, 5, 3, 7, 5};
  }
  return CheckShape(out);
}

uint64_t MeshCollider::ShapeKey() const {
  uint64_t h = Mix(Collider::ShapeKey(), size);
  h = Mix(h, static_cast<float>(vertices.size()));
  h = Mix(h, static_cast<float>(indices.size()));
  // The key takes in the counts and the end vertices but not the rest, which keeps it cheap for
  // large meshes; an edit in the middle needs MarkChanged to be noticed.
  if (!vertices.empty()) h = Mix(Mix(h, vertices.front()), vertices.back());
  return h;
}

}  // namespace hc
