#pragma once
// Appends shapes, pictures and text to a DrawList2D, merging consecutive
// pieces that share a texture and clip into one command.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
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

// What one Text call wrote, kept by the label that drew it: while the font,
// the text, the box and the style stay the same, the same quads are written
// again as they are instead of glyph by glyph (an outlined label is ten
// copies of every glyph, every frame).
struct PaintedText {
  bool valid = false;
  const Font* font = nullptr;  // fonts live for the whole run
  std::string text;
  Rect2D box;
  TextStyle style;
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;  // counted from the first of `vertices`
  // The commands the indices went to, in order (the first may have joined
  // the command before the text).
  struct Run {
    std::shared_ptr<const Texture> texture;
    bool alpha = true;
    uint32_t indexCount = 0;
  };
  std::vector<Run> runs;
};

class UiPainter {
 public:
  explicit UiPainter(DrawList2D& list) : list_(list) {}

  // A plain or pictured rectangle; uv spans the picture part to show.
  void Rect(const Rect2D& r, Color c, const std::shared_ptr<const Texture>& picture = nullptr, Vec2 uv0 = Vec2(0),
            Vec2 uv1 = Vec2(1));
  // Corners rounded by `radius` pixels; a picture is cut to the same shape.
  void RoundedRect(const Rect2D& r, Color c, float radius, const std::shared_ptr<const Texture>& picture = nullptr);
  // A pie of the rectangle, clockwise from twelve o'clock, `amount` 0..1 of a turn.
  void RadialFill(const Rect2D& r, Color c, float amount, const std::shared_ptr<const Texture>& picture = nullptr);
  void Circle(Vec2 center, float radius, Color c);
  void Text(Font& font, std::string_view text, const Rect2D& box, const TextStyle& style);
  // The same, written from `memo` when it holds this very text, else painted
  // and kept there.
  void Text(Font& font, std::string_view text, const Rect2D& box, const TextStyle& style, PaintedText& memo);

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
