#pragma once
// Draws one of the built-in shapes (see PrimitiveMesh.h) at its object's
// place and scale, in a flat colour, optionally times a texture.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Texture.h"

namespace hc {

// Shapes read as names in scene data ("Box", "RoundedBox", ...), so a typo is
// reported by the loader with the file, object and field.
template <>
struct FieldTraits<PrimitiveShape> {
  static FieldType Type() { return {FieldKind::String}; }
  static Value ToValue(PrimitiveShape s) { return Value(std::string(PrimitiveShapeName(s))); }
  static std::string FromValue(const Value& v, PrimitiveShape& out);
};

class MeshRenderer : public Component {
  HC_COMPONENT(MeshRenderer)
 public:
  PrimitiveShape mesh = PrimitiveShape::Box;
  Color color{0.9f, 0.9f, 0.9f, 1};          // sRGB; alpha below 1 draws see-through
  std::shared_ptr<const Texture> texture;     // null: flat colour
  bool castShadows = true;
  bool receiveShadows = true;
  // Run time only, not scene data: the drawn opacity is `color`'s alpha
  // times this (0..1). The camera rig lowers it on clutter in front of the cat.
  float fade = 1;

  static void Describe(TypeBuilder<MeshRenderer>& t);
};

}  // namespace hc
