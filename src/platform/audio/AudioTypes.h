#pragma once
#include "platform/core/TypeRegistry.h"

namespace hc {

// Registers AudioSource and the "AudioClip" asset loader (assets/sounds/NAME.wav).
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace hc
