#pragma once
// Registers the render components (Camera, MeshRenderer, Light,
// ParticleEmitter) and the "Texture" asset loader.
#include "platform/core/TypeRegistry.h"

namespace hc {

// Texture assets: "Textures/Rug" is <asset root>/textures/Rug.png; when there
// is no PNG, a Rug.json of {"renderTarget": true, "width": 256, "height": 256}
// makes a texture a camera draws into (the minimap, the cat previews).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace hc
