/*
 * Names the row's spacing field to the type builder.
 */
#include "platform/ui/UiRow.h"

namespace hc {

void UiRow::Describe(TypeBuilder<UiRow>& b) { b.Field("spacing", &UiRow::spacing); }

}  // namespace hc
