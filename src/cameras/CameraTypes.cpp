/*
 * Adds the five camera behaviours to the type registry; another one needs its own Add line here to
 * be registered with them.
 */
#include "cameras/CameraTypes.h"

#include "cameras/CameraMovement.h"
#include "cameras/FollowCamera.h"
#include "cameras/LookAtCamera.h"
#include "cameras/MiniMap.h"
#include "cameras/MouseAimCamera.h"

namespace hc {

void RegisterCameraTypes(TypeRegistry& registry) {
  registry.Add<FollowCamera>();
  registry.Add<MouseAimCamera>();
  registry.Add<LookAtCamera>();
  registry.Add<MiniMap>();
  registry.Add<CameraMovement>();
}

}  // namespace hc
