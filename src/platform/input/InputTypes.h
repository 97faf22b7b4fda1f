#pragma once
#include "platform/core/TypeRegistry.h"

namespace hc {

// Registers the input folder's components (TouchControls).
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace hc
