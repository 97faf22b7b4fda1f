/*
 * Draws an image by handing its tinted colour and clamped fill to the painter as a ring, a bar or
 * a whole rectangle, and names the fields of UiGraphic and UiImage to the type builder.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>

#include "platform/ui/UiPainter.h"

namespace hc {

void UiGraphic::Describe(TypeBuilder<UiGraphic>& b) {
  b.Field("color", &UiGraphic::color).Field("raycastTarget", &UiGraphic::raycastTarget);
}

void UiImage::Describe(TypeBuilder<UiImage>& b) {
  b.Field("picture", &UiImage::picture)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("fillAmount", &UiImage::fillAmount)
      .Field("cornerRadius", &UiImage::cornerRadius)
      .Field("dimsOverlay", &UiImage::dimsOverlay);
}

void UiImage::Paint(const PaintContext& ctx) {
  Color c = Tinted(ctx);
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  Rect2D r = ctx.rect;
  switch (fillMethod) {
    case ImageFill::Radial:
      ctx.painter->RadialFill(r, c, amount, picture);
      return;
    case ImageFill::Horizontal: {
      Rect2D part{r.x, r.y, r.w * amount, r.h};
      if (!picture && cornerRadius > 0) return ctx.painter->RoundedRect(part, c, cornerRadius * ctx.scale);
      // The box and the uv shrink together, so a bar uncovers its picture instead of squeezing it:
      // at 0.25 a 200-pixel box draws 50 pixels from the picture's left quarter.
      ctx.painter->Rect(part, c, picture, Vec2(0), Vec2(amount, 1));
      return;
    }
    case ImageFill::None:
      if (cornerRadius > 0) return ctx.painter->RoundedRect(r, c, cornerRadius * ctx.scale, picture);
      ctx.painter->Rect(r, c, picture);
      return;
  }
}

}  // namespace hc
