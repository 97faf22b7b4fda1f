#pragma once
// A text label drawn with a TrueType font from its own glyph atlas.
#include <memory>
#include <string>

#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiPainter.h"

namespace hc {

class Font;

class UiText : public UiGraphic {
  HC_COMPONENT(UiText)
 public:
  UiText();
  std::string text;
  std::string font = "DejaVuSans";  // a font file name of the DejaVu family
  float fontSize = 36;              // em size, reference units
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool wrap = true;
  float outlineWidth = 0;           // reference units; 0 for none
  Color outlineColor{0, 0, 0, 1};
  Vec2 shadowOffset{0, 0};          // reference units, y down; zero for none
  Color shadowColor{0, 0, 0, 0.5f};

  void SetText(std::string t) { text = std::move(t); }
  // The size the text needs in reference units; wraps at `maxWidth` when > 0.
  Vec2 PreferredSize(float maxWidth = 0);
  // The font in use: DejaVuSans when `font` cannot be loaded (logged once);
  // null only when no font is installed at all.
  Font* GetFont();

  void Paint(const PaintContext& ctx) override;
  static void Describe(TypeBuilder<UiText>& b);

 private:
  std::shared_ptr<Font> loaded_;
  std::string loadedName_;
  PaintedText painted_;  // last frame's quads, written again while nothing changed
};

}  // namespace hc
