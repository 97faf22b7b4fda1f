/*
 * Adds ReplayControls, the behaviour registered here, to the registry handed in.
 */
#include "replay/ReplayTypes.h"

#include "replay/ReplayControls.h"

namespace hc {

void RegisterReplayTypes(TypeRegistry& r) { r.Add<ReplayControls>(); }

}  // namespace hc
