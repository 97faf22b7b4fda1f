/*
 * Registers the group's opacity and its two pointer switches by name.
 */
#include "platform/ui/UiGroup.h"

namespace hc {

void UiGroup::Describe(TypeBuilder<UiGroup>& b) {
  b.Field("alpha", &UiGroup::alpha)
      .Field("interactable", &UiGroup::interactable)
      .Field("blocksPointer", &UiGroup::blocksPointer);
}

}  // namespace hc
