/*
 * Binds the tunables of TouchControls to text names through the type builder; a field left out of
 * the chain gets no name here.
 */
#include "platform/input/TouchControls.h"

namespace hc {

void TouchControls::Describe(TypeBuilder<TouchControls>& b) {
  b.Field("stickRadius", &TouchControls::stickRadius)
      .Field("deadZone", &TouchControls::deadZone)
      .Field("stickZoneRight", &TouchControls::stickZoneRight)
      .Field("jumpCenter", &TouchControls::jumpCenter)
      .Field("jumpRadius", &TouchControls::jumpRadius)
      .Field("orbitSensitivity", &TouchControls::orbitSensitivity);
}

}  // namespace hc
