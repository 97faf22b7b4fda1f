#pragma once
#include "platform/core/TypeRegistry.h"

namespace hc {

// Registers the UI components: Canvas, UiRect, UiGraphic (abstract), UiImage,
// UiText, ProgressBar, Toggle, Button, UiGroup.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace hc
