/*
 * Registers the orbit camera rig's component type with the registry given.
 */
#include "platform/rig/RigTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/rig/OrbitRig.h"

namespace hc {

void RegisterRigTypes(TypeRegistry& r) { r.Add<OrbitRig>(); }

}  // namespace hc
