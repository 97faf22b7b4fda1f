/*
 * Adds the cat's three behaviours to the registry passed in, while the animation state hook goes
 * into the one global hook registry instead.
 */
#include "cat/CatTypes.h"

#include "cat/AnimalActionSMB.h"
#include "cat/AnimalController.h"
#include "cat/KittenJump.h"
#include "cat/kittenMovement.h"
#include "platform/animation/StateHook.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

void RegisterCatTypes(TypeRegistry& registry) {
  registry.Add<AnimalController>();
  registry.Add<KittenJump>();
  registry.Add<kittenMovement>();
  StateHookRegistry::Global().Add<AnimalActionSMB>();
}

}  // namespace hc
