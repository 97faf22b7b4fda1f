/*
 * Lets scene data set a mesh renderer's fields, with shapes given by name.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Assets.h"

namespace hc {

std::string FieldTraits<PrimitiveShape>::FromValue(const Value& v, PrimitiveShape& out) {
  auto* s = v.As<std::string>();
  if (!s) return KindMismatch(Type(), v);
  // ParsePrimitiveShape writes `out` only for a known name, so a typo keeps the previous shape and
  // returns the message below.
  if (ParsePrimitiveShape(*s, out)) return {};
  return "unknown mesh '" + *s + "' (Box, Sphere, Capsule, Cylinder, Cone, Plane or RoundedBox)";
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace hc
