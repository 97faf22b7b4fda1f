/*
 * Hands TouchControls to the registry; another input component needs its own Add.
 */
#include "platform/input/InputTypes.h"

#include "platform/input/TouchControls.h"

namespace hc {

void RegisterInputTypes(TypeRegistry& registry) { registry.Add<TouchControls>(); }

}  // namespace hc
