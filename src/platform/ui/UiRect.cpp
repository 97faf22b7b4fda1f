/*
 * Names the layout fields to the type builder, leaving out the computed window rectangle.
 */
#include "platform/ui/UiRect.h"

namespace hc {

void UiRect::Describe(TypeBuilder<UiRect>& b) {
  b.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("position", &UiRect::position)
      .Field("size", &UiRect::size)
      .Field("bleed", &UiRect::bleed);
}

}  // namespace hc
