/*
 * Adds the Spinner component type to the registry passed in.
 */
#include "app/AppTypes.h"

#include "app/Spinner.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

void RegisterAppTypes(TypeRegistry& r) { r.Add<Spinner>(); }

}  // namespace hc
