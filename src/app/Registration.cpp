#include "app/Registration.h"

#include "app/Spinner.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

void InstallSubsystems(AppHooks& hooks) {
  hooks.registerTypes.push_back([] { TypeRegistry::Global().Add<Spinner>(); });
}

}  // namespace hc
