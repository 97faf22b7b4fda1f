/*
 * Draws a text label and hands its values to the painter in window scale. Paint takes the font
 * from GetFont, which caches it by name, then builds a TextStyle from the fields, which are in
 * reference units. PreferredSize measures with the same font but without the canvas scale.
 */
#include "platform/ui/UiText.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Font.h"

namespace hc {

UiText::UiText() {
  // Labels sit on buttons and panels; they should not swallow the pointer.
  raycastTarget = false;
  color = Color{0.1f, 0.1f, 0.1f, 1};
}

void UiText::Describe(TypeBuilder<UiText>& b) {
  b.Field("text", &UiText::text)
      .Field("font", &UiText::font)
      .Field("fontSize", &UiText::fontSize)
      .Field("align", &UiText::align)
      .Field("verticalAlign", &UiText::verticalAlign)
      .Field("wrap", &UiText::wrap)
      .Field("outlineWidth", &UiText::outlineWidth)
      .Field("outlineColor", &UiText::outlineColor)
      .Field("shadowOffset", &UiText::shadowOffset)
      .Field("shadowColor", &UiText::shadowColor);
}

// Looks the font up again only when `font` differs from the name last tried or no font is held.
// The name is stored after a fallback too, so a bad name is not retried while the fallback is in
// use.
Font* UiText::GetFont() {
  if (!loaded_ || loadedName_ != font) {
    std::string error;
    loaded_ = Font::Get(font, &error);
    if (!loaded_) {
      Log::Error("UiText on " + Owner().Path() + ": " + error + "; using DejaVuSans");
      loaded_ = Font::Default();
    }
    loadedName_ = font;
  }
  return loaded_.get();
}

Vec2 UiText::PreferredSize(float maxWidth) {
  Font* f = GetFont();
  return f ? f->Measure(text, fontSize, maxWidth) : Vec2(0);
}

void UiText::Paint(const PaintContext& ctx) {
  Font* f = text.empty() ? nullptr : GetFont();
  if (!f) return;
  TextStyle s;
  s.size = fontSize * ctx.scale;
  s.color = Tinted(ctx);
  s.align = align;
  s.verticalAlign = verticalAlign;
  s.wrap = wrap;
  s.outlineWidth = outlineWidth * ctx.scale;
  s.outlineColor = outlineColor;
  // Outline and shadow fade with the label but keep their own hue: a shadow alpha of 0.5 under
  // ctx.alpha 0.5 and tint alpha 1 becomes 0.25.
  s.outlineColor.a *= ctx.alpha * ctx.tint.a;
  s.shadowOffset = shadowOffset * ctx.scale;
  s.shadowColor = shadowColor;
  s.shadowColor.a *= ctx.alpha * ctx.tint.a;
  ctx.painter->Text(*f, text, ctx.rect, s, painted_);
}

}  // namespace hc
