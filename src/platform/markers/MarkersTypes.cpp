/*
 * Hands OffscreenMarker to the registry; another marker component needs its own Add.
 */
#include "platform/markers/MarkersTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/markers/OffscreenMarker.h"

namespace hc {

void RegisterMarkersTypes(TypeRegistry& r) { r.Add<OffscreenMarker>(); }

}  // namespace hc
