/*
 * Exposes the light's settings as named fields, picks the light that counts for the scene, and
 * copies a component's settings into a DirectionalLight value, so later changes to the component
 * need a new MakeLight call to show.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace hc {

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor)
      .Field("ambientIntensity", &Light::ambientIntensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowDistance", &Light::shadowDistance)
      .Field("shadowSoftness", &Light::shadowSoftness);
}

Light* Light::Main() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  for (Light* l : engine->FindComponents<Light>())
    if (l->IsEnabled()) return l;
  return nullptr;
}

DirectionalLight Light::MakeLight() const {
  DirectionalLight d;
  d.present = true;
  Vec3 f = Owner().Forward();
  // Normalizing a zero-length forward would divide by zero and give NaNs, so a forward of 1e-6 or
  // shorter becomes straight down.
  d.direction = glm::length(f) > 1e-6f ? glm::normalize(f) : Vec3(0, -1, 0);
  d.color = color;
  d.intensity = intensity;
  d.ambientColor = ambientColor;
  d.ambientIntensity = ambientIntensity;
  d.shadows = shadows;
  d.shadowStrength = shadowStrength;
  d.shadowDistance = shadowDistance;
  d.shadowSoftness = shadowSoftness;
  return d;
}

}  // namespace hc
