#pragma once
// Appends shapes, pictures and text to a DrawList2D, merging consecutive
// pieces that share a texture and clip into one command.
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiLayout.h"

namespace hc {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;  // em size, pixels
  Color color{0, 0, 0, 1};
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = true;
  float outlineWidth = 0;  // pixels; 0 for none
  Color outlineColor{0, 0, 0, 1};
  Vec2 shadowOffset{0};    // pixels; zero for none
  Color shadowColor{0, 0, 0, 0.5f};
};

class UiPainter {
 public:
  explicit UiPainter(DrawList2D& list) : list_(list) {}

  // A plain or pictured rectangle; uv spans the picture part to show.
  void Rect(const Rect2D& r, Color c, const std::shared_ptr<const Texture>& picture = nullptr, Vec2 uv0 = Vec2(0),
            Vec2 uv1 = Vec2(1));
  // Corners rounded by `radius` pixels (plain colour only).
  void RoundedRect(const Rect2D& r, Color c, float radius);
  // A pie of the rectangle, clockwise from twelve o'clock, `amount` 0..1 of a turn.
  void RadialFill(const Rect2D& r, Color c, float amount, const std::shared_ptr<const Texture>& picture = nullptr);
  void Circle(Vec2 center, float radius, Color c);
  void Text(Font& font, std::string_view text, const Rect2D& box, const TextStyle& style);

 private:
  uint32_t Begin(const std::shared_ptr<const Texture>& texture, bool alpha, uint32_t vertexCount);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  // The two triangles of the quad of four vertices from `base`, as Triangle would add them.
  void Quad(uint32_t base);
  void Glyphs(Font& font, const ShapedText& text, const Rect2D& box, const TextStyle& style, Vec2 offset, Color c);

  DrawList2D& list_;
};

uint32_t ToRgba(Color c, float alpha = 1);

}  // namespace hc
