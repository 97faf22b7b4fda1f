/*
 * Adds this folder's component types to the type registry in one call; a new component needs its
 * header included and its own Add line here, or this function leaves it unregistered.
 */
#include "tasks/TasksTypes.h"

#include "platform/core/TypeRegistry.h"
#include "tasks/AudioScript.h"
#include "tasks/BrokenThings.h"
#include "tasks/CatSounds.h"
#include "tasks/CatManager.h"
#include "tasks/CharacterAnimation.h"
#include "tasks/DoingIndicator.h"
#include "tasks/FloatingText.h"
#include "tasks/LevelMusic.h"
#include "tasks/TaskHandeler.h"

namespace hc {

void RegisterTasksTypes(TypeRegistry& r) {
  r.Add<AudioScript>();
  r.Add<FloatingText>();
  r.Add<TaskHandeler>();
  r.Add<BrokenThings>();
  r.Add<CharacterAnimation>();
  r.Add<CatManager>();
  r.Add<DoingIndicator>();
  r.Add<CatSounds>();
  r.Add<LevelMusic>();
}

}  // namespace hc
