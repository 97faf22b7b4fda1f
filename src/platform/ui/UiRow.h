#pragma once
// Lays its shown children out side by side, centred in its own rectangle and
// `spacing` reference units apart, each at its own size and vertically
// centred; a hidden child gives its room to the others (NEXT moves to the
// middle when UNLOCK goes). The children's anchors and positions are unused.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class UiRow : public Component {
  HC_COMPONENT(UiRow)
 public:
  float spacing = 40;  // reference units between two shown children

  static void Describe(TypeBuilder<UiRow>& b);
};

}  // namespace hc
