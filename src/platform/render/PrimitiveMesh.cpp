#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hc {
namespace {

constexpr std::array<std::string_view, kPrimitiveShapeCount> kNames = {"Box",   "Sphere", "Capsule",   "Cylinder",
                                                                       "Cone",  "Plane",  "RoundedBox"};
constexpr float kPi = 3.14159265358979f;

// Segment counts: round enough to read as round, few enough to stay low-poly
// and cheap under software rendering.
constexpr int kAround = 16;
constexpr int kRings = 10;

struct Builder {
  MeshData mesh;
  uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Grid of (cols+1) x (rows+1) vertices from a callback, stitched into quads.
  template <class F>
  void Grid(int cols, int rows, F&& vertexAt) {
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= cols; ++c) vertexAt(c, r);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        uint32_t i = base + r * (cols + 1) + c;
        Quad(i, i + 1, i + cols + 2, i + cols + 1);
      }
  }
  // Winding is fixed up from the normals afterwards, so each shape's code only
  // has to get the geometry right, not the vertex order.
  MeshData Finish() {
    auto& v = mesh.vertices;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      auto& i = mesh.indices;
      Vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
      Vec3 face = glm::cross(b - a, c - a);
      Vec3 avg = v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal;
      if (glm::dot(face, avg) < 0) std::swap(i[t + 1], i[t + 2]);
    }
    // Degenerate triangles (at poles and apexes) add nothing but cost.
    std::vector<uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      auto& i = mesh.indices;
      Vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
      if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) continue;
      kept.insert(kept.end(), {i[t], i[t + 1], i[t + 2]});
    }
    mesh.indices = std::move(kept);
    for (auto& x : v) mesh.boundingRadius = std::max(mesh.boundingRadius, glm::length(x.position));
    return std::move(mesh);
  }
};

void AddBox(Builder& b) {
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), w(0);
      n[axis] = sign;
      u[(axis + 1) % 3] = 1;
      w[(axis + 2) % 3] = 1;
      b.Grid(1, 1, [&](int c, int r) {
        Vec3 p = 0.5f * n + (c - 0.5f) * u + (r - 0.5f) * w;
        b.Add(p, n, Vec2(c, r));
      });
    }
}

// A sphere of radius 0.5 whose upper half is lifted by `stretch` and lower
// half lowered by it (stretch 0.5 makes the capsule).
void AddSphere(Builder& b, float stretch) {
  int rings = stretch > 0 ? kRings + 1 : kRings;  // an extra ring for the straight middle
  b.Grid(kAround, rings, [&](int c, int r) {
    int ring = r;
    float shift = 0;
    if (stretch > 0) {
      // Rings 0..kRings/2 are the top cap, the duplicate ring starts the bottom.
      if (r <= kRings / 2) shift = stretch;
      else { ring = r - 1; shift = -stretch; }
    }
    float lat = kPi * ring / kRings;  // 0 at the top
    float lon = 2 * kPi * c / kAround;
    Vec3 n(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
    b.Add(0.5f * n + Vec3(0, shift, 0), n, Vec2(float(c) / kAround, float(r) / rings));
  });
}

void AddDisc(Builder& b, float y, float radius, Vec3 n) {
  uint32_t center = b.Add(Vec3(0, y, 0), n, Vec2(0.5f));
  uint32_t first = 0;
  for (int c = 0; c <= kAround; ++c) {
    float lon = 2 * kPi * c / kAround;
    Vec3 p(radius * std::cos(lon), y, radius * std::sin(lon));
    uint32_t i = b.Add(p, n, Vec2(0.5f + p.x, 0.5f + p.z));
    if (c > 0) b.Tri(center, first, i);
    first = i;
  }
}

void AddCylinder(Builder& b) {
  b.Grid(kAround, 1, [&](int c, int r) {
    float lon = 2 * kPi * c / kAround;
    Vec3 n(std::cos(lon), 0, std::sin(lon));
    b.Add(Vec3(0.5f * n.x, r - 0.5f, 0.5f * n.z), n, Vec2(float(c) / kAround, float(r)));
  });
  AddDisc(b, 0.5f, 0.5f, Vec3(0, 1, 0));
  AddDisc(b, -0.5f, 0.5f, Vec3(0, -1, 0));
}

void AddCone(Builder& b) {
  // The side normal leans up by the slope: rise 0.5 over run 1.
  b.Grid(kAround, 1, [&](int c, int r) {
    float lon = 2 * kPi * (c + 0.5f * r) / kAround;  // apex vertex sits mid-segment
    Vec3 n = glm::normalize(Vec3(std::cos(lon), 0.5f, std::sin(lon)));
    float radius = r == 0 ? 0.5f : 0.0f;
    b.Add(Vec3(radius * std::cos(lon), r - 0.5f, radius * std::sin(lon)), n, Vec2(float(c) / kAround, float(r)));
  });
  AddDisc(b, -0.5f, 0.5f, Vec3(0, -1, 0));
}

void AddPlane(Builder& b) {
  b.Grid(1, 1, [&](int c, int r) { b.Add(Vec3(c - 0.5f, 0, r - 0.5f), Vec3(0, 1, 0), Vec2(c, r)); });
}

void AddRoundedBox(Builder& b) {
  // Points on the cube surface are pulled onto a box with rounded edges: each
  // finds the nearest point of a shrunken inner box and sits `radius` away
  // from it along that direction.
  constexpr float radius = 0.12f;
  constexpr int kEdgeSteps = 2;
  constexpr float inner = 0.5f - radius;
  std::vector<float> coords;
  for (int k = 0; k <= kEdgeSteps; ++k) coords.push_back(-0.5f + radius * k / kEdgeSteps);
  for (int k = kEdgeSteps; k >= 0; --k) coords.push_back(0.5f - radius * k / kEdgeSteps);
  int n = static_cast<int>(coords.size()) - 1;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      b.Grid(n, n, [&](int c, int r) {
        Vec3 p(0);
        p[axis] = 0.5f * sign;
        p[(axis + 1) % 3] = coords[c];
        p[(axis + 2) % 3] = coords[r];
        Vec3 core = glm::clamp(p, Vec3(-inner), Vec3(inner));
        Vec3 dir = glm::normalize(p - core);
        b.Add(core + radius * dir, dir, Vec2(float(c) / n, float(r) / n));
      });
    }
}

}  // namespace

bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out) {
  for (int i = 0; i < kPrimitiveShapeCount; ++i)
    if (kNames[i] == name) {
      out = static_cast<PrimitiveShape>(i);
      return true;
    }
  return false;
}

std::string_view PrimitiveShapeName(PrimitiveShape shape) { return kNames[static_cast<int>(shape)]; }

MeshData BuildPrimitive(PrimitiveShape shape) {
  Builder b;
  switch (shape) {
    case PrimitiveShape::Box: AddBox(b); break;
    case PrimitiveShape::Sphere: AddSphere(b, 0); break;
    case PrimitiveShape::Capsule: AddSphere(b, 0.5f); break;
    case PrimitiveShape::Cylinder: AddCylinder(b); break;
    case PrimitiveShape::Cone: AddCone(b); break;
    case PrimitiveShape::Plane: AddPlane(b); break;
    case PrimitiveShape::RoundedBox: AddRoundedBox(b); break;
  }
  return b.Finish();
}

}  // namespace hc
