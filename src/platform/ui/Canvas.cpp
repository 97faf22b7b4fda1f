/*
 * Registers the canvas's layout settings by name; the scale computed at layout is left out.
 */
#include "platform/ui/Canvas.h"

namespace hc {

void Canvas::Describe(TypeBuilder<Canvas>& b) {
  b.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("match", &Canvas::match)
      .Field("fit", &Canvas::fit)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace hc
