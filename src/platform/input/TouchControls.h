#pragma once
// Placing this component in a scene turns the on-screen controls on: a
// floating stick on the left that appears where the thumb lands, and a jump
// button at the lower right. Without one (menus) touches only reach the UI.
// Whether they show is the player's choice (PlayerControls::touchControls);
// the object's children (the HUD's pictures and buttons for them) are shown
// and hidden with them.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class TouchControls : public Component {
  HC_COMPONENT(TouchControls)
 public:
  // Sizes and the jump button's place are fractions of the largest 16:9
  // frame inside the window, pinned to its lower right corner.
  float stickRadius = 0.1f;          // fraction of the frame height
  float deadZone = 0.15f;            // fraction of the stick radius
  float stickZoneRight = 0.5f;       // fraction of the window width
  Vec2 jumpCenter{0.88f, 0.78f};     // fractions of the frame, from its top left
  float jumpRadius = 0.09f;          // fraction of the frame height
  float orbitSensitivity = 0.1f;     // orbit axis units per pixel dragged (at 1080 lines)

  static void Describe(TypeBuilder<TouchControls>& b);
};

}  // namespace hc
