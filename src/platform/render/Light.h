#pragma once
// The scene's sun: one directional light shining along its object's forward
// (+Z), with soft shadows, plus the ambient fill that keeps shadowed corners
// readable. When a scene holds several, the first enabled one counts.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderFrame.h"

namespace hc {

class Light : public Component {
  HC_COMPONENT(Light)
 public:
  Color color{1, 0.95f, 0.86f, 1};  // warm daylight, sRGB
  float intensity = 1.1f;
  Color ambientColor{0.74f, 0.74f, 0.8f, 1};  // light from above; the ground bounce is derived, warmer
  float ambientIntensity = 0.8f;
  bool shadows = true;
  float shadowStrength = 0.8f;   // 0: none, 1: only ambient light in the shadow
  float shadowDistance = 25;     // metres of the view that receive shadows
  float shadowSoftness = 1.5f;   // blur radius in shadow-map texels

  static void Describe(TypeBuilder<Light>& t);
  // The first enabled light on an active object, or nullptr.
  static Light* Main();
  DirectionalLight MakeLight() const;
};

}  // namespace hc
