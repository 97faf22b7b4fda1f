/*
 * Adds the UI component types to the registry in one call. UiGraphic goes in before UiImage and
 * UiText, which name it as a second type argument; UiText derives from it, so its entry carries
 * that relation.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRow.h"
#include "platform/ui/UiText.h"

namespace hc {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.Add<Canvas>();
  registry.Add<UiRect>();
  registry.Add<UiGraphic>();
  registry.Add<UiImage, UiGraphic>();
  registry.Add<UiText, UiGraphic>();
  registry.Add<ProgressBar>();
  registry.Add<Toggle>();
  registry.Add<Button>();
  registry.Add<UiGroup>();
  registry.Add<FocusScope>();
  registry.Add<UiRow>();
}

}  // namespace hc
