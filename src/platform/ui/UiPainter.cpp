/*
 * Turns shapes and text into vertices, indices and draw commands at the end of one shared list.
 * Each shape first calls Begin, which picks the command to draw into and gives the index its
 * vertices will start at, then adds vertices and indices and raises that command's index count by
 * as many. The count has to match the indices added, since the next command starts where the index
 * array ends. Text is shaped once and laid down as several glyph passes, and a label's memo can
 * replay the finished result.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace hc {

uint32_t ToRgba(Color c, float alpha) { return PackRgba(c.r, c.g, c.b, c.a * alpha); }

uint32_t UiPainter::Begin(const std::shared_ptr<const Texture>& texture, bool alpha, uint32_t vertexCount) {
  (void)vertexCount;
  // Only the last command can be extended, because joining an earlier one would change what paints
  // over what. Textures are compared by pointer.
  if (list_.commands.empty() || list_.commands.back().texture != texture ||
      list_.commands.back().alphaTexture != alpha) {
    DrawCommand2D cmd;
    cmd.texture = texture;
    cmd.alphaTexture = alpha;
    // Taken from the present end of the indices, so Begin has to run before the shape adds its
    // own.
    cmd.firstIndex = static_cast<uint32_t>(list_.indices.size());
    list_.commands.push_back(std::move(cmd));
  }
  return static_cast<uint32_t>(list_.vertices.size());
}

void UiPainter::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  list_.indices.push_back(a);
  list_.indices.push_back(b);
  list_.indices.push_back(c);
  list_.commands.back().indexCount += 3;
}

// Expects the four vertices in order around the edge; the two triangles share the diagonal from
// the first to the third.
void UiPainter::Quad(uint32_t base) {
  auto& ix = list_.indices;
  size_t at = ix.size();
  ix.resize(at + 6);
  uint32_t* p = ix.data() + at;
  p[0] = base, p[1] = base + 1, p[2] = base + 2, p[3] = base, p[4] = base + 2, p[5] = base + 3;
  list_.commands.back().indexCount += 6;
}

void UiPainter::Rect(const Rect2D& r, Color c, const std::shared_ptr<const Texture>& picture, Vec2 uv0, Vec2 uv1) {
  // Leaving before Begin keeps an invisible shape from opening a command with no indices.
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  uint32_t base = Begin(picture, false, 4);
  uint32_t col = ToRgba(c);
  list_.vertices.push_back({r.x, r.y, uv0.x, uv0.y, col});
  list_.vertices.push_back({r.x + r.w, r.y, uv1.x, uv0.y, col});
  list_.vertices.push_back({r.x + r.w, r.y + r.h, uv1.x, uv1.y, col});
  list_.vertices.push_back({r.x, r.y + r.h, uv0.x, uv1.y, col});
  Quad(base);
}

void UiPainter::RoundedRect(const Rect2D& r, Color c, float radius, const std::shared_ptr<const Texture>& picture) {
  // A radius over half the shorter side would make the corners overlap: 30 on a 100 by 20 box
  // becomes 10, which gives a pill.
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  // An empty box also leaves here, since its radius was cut to zero or less. Beyond this point
  // both sides are at least a pixel, so the uv divisions below never divide by zero.
  if (radius < 0.5f) return Rect(r, c, picture);
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  constexpr int kSteps = 6;  // per quarter circle
  uint32_t col = ToRgba(c);
  // Seven points for each corner, both ends included, make 28 rim points; the straight sides are
  // the gaps between one corner's last point and the next one's first.
  constexpr uint32_t n = 4 * (kSteps + 1);
  uint32_t center = Begin(picture, false, 1 + n);
  Vec2 mid = r.Center();
  // Every button and panel is one of these, each a frame: room once, written in place.
  list_.vertices.resize(center + 1 + n);
  Vertex2D* v = list_.vertices.data() + center;
  v[0] = {mid.x, mid.y, 0.5f, 0.5f, col};
  // Centres of the corner arcs, clockwise from the top right, in the same order as the quarters of
  // the rim table.
  const Vec2 corners[4] = {{r.x + r.w - radius, r.y + radius}, {r.x + r.w - radius, r.y + r.h - radius},
                           {r.x + radius, r.y + r.h - radius}, {r.x + radius, r.y + radius}};
  // The rim's directions are the same for every rounded rectangle.
  static const auto rim = [] {
    std::array<Vec2, 4 * (kSteps + 1)> d{};
    for (int q = 0; q < 4; ++q)
      for (int s = 0; s <= kSteps; ++s) {
        // With y growing downward, -90 degrees points up and growing angles turn clockwise. For q
        // = 1, s = 3 the angle is 45 degrees, towards the bottom right.
        float a = (-90.0f + 90.0f * q + 90.0f * s / kSteps) * std::numbers::pi_v<float> / 180.0f;
        d[static_cast<size_t>(q * (kSteps + 1) + s)] = {std::cos(a), std::sin(a)};
      }
    return d;
  }();
  for (int q = 0; q < 4; ++q)
    for (int s = 0; s <= kSteps; ++s) {
      const auto at = static_cast<size_t>(q * (kSteps + 1) + s);
      Vec2 d = rim[at];
      const float x = corners[q].x + d.x * radius, y = corners[q].y + d.y * radius;
      // The uv is the point's place within the box, so a picture keeps its full-box mapping and
      // only loses its corners.
      v[1 + at] = {x, y, (x - r.x) / r.w, (y - r.y) / r.h, col};
    }
  const size_t i0 = list_.indices.size();
  list_.indices.resize(i0 + 3 * n);
  uint32_t* ix = list_.indices.data() + i0;
  // The remainder closes the fan: the last triangle, i = 27, runs from rim point 27 back to rim
  // point 0.
  for (uint32_t i = 0; i < n; ++i, ix += 3) ix[0] = center, ix[1] = center + 1 + i, ix[2] = center + 1 + (i + 1) % n;
  list_.commands.back().indexCount += 3 * n;
}

void UiPainter::RadialFill(const Rect2D& r, Color c, float amount, const std::shared_ptr<const Texture>& picture) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0 || r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  if (amount >= 1) return Rect(r, c, picture);
  // The fan's rim follows the rectangle's edge, so a square picture of a ring
  // is revealed like a clock hand sweeping over it.
  Vec2 mid = r.Center();
  Vec2 half = r.Size() * 0.5f;
  // Casts a ray from the centre, 0 pointing up and 0.25 right, and stops at the nearer of the side
  // and the top or bottom edge. In a 100 by 100 box, a turn of 0.125 travels about 70.7 pixels and
  // meets the top right corner. The huge distance stands in where the ray runs parallel to an
  // edge.
  auto rim = [&](float turn) {
    float a = turn * 2 * std::numbers::pi_v<float>;
    Vec2 d(std::sin(a), -std::cos(a));
    float t = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f,
                       std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f);
    return mid + d * t;
  };
  // A full turn would be 64 slices, so a quarter takes 16, with 17 rim points and the centre.
  int steps = std::max(2, static_cast<int>(std::ceil(amount * 64)));
  uint32_t col = ToRgba(c);
  auto uv = [&](Vec2 p) { return (p - r.Min()) / r.Size(); };
  uint32_t base = Begin(picture, false, static_cast<uint32_t>(steps + 2));
  Vec2 cu = uv(mid);
  list_.vertices.push_back({mid.x, mid.y, cu.x, cu.y, col});
  for (int i = 0; i <= steps; ++i) {
    // The last point falls at `amount` itself, so the leading edge moves smoothly rather than in
    // steps of a slice.
    Vec2 p = rim(amount * static_cast<float>(i) / static_cast<float>(steps));
    Vec2 u = uv(p);
    list_.vertices.push_back({p.x, p.y, u.x, u.y, col});
  }
  for (int i = 0; i < steps; ++i)
    Triangle(base, base + 1 + static_cast<uint32_t>(i), base + 2 + static_cast<uint32_t>(i));
}

void UiPainter::Circle(Vec2 center, float radius, Color c) {
  if (radius <= 0 || c.a <= 0) return;
  constexpr int kSteps = 32;
  uint32_t col = ToRgba(c);
  uint32_t base = Begin(nullptr, false, kSteps + 1);
  list_.vertices.push_back({center.x, center.y, 0, 0, col});
  for (int i = 0; i < kSteps; ++i) {
    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
    list_.vertices.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius, 0, 0, col});
  }
  for (uint32_t i = 0; i < kSteps; ++i) Triangle(base, base + 1 + i, base + 1 + (i + 1) % kSteps);
}

namespace {

// std::round (half away from zero) without the library call it compiles to;
// every glyph of every outline copy takes one a frame. Exact for all floats:
// beyond 2^23 every float is whole already.
float RoundPixel(float x) {
  // Written as a negated comparison so that NaN leaves here too; converting NaN or a value beyond
  // the integer's range would be undefined.
  if (!(std::fabs(x) < 8388608.0f)) return x;
  float t = static_cast<float>(static_cast<std::int32_t>(x));
  // The cast cut towards zero, so 2.5 became 2 and goes to 3, while -2.5 became -2 and goes to -3.
  if (std::fabs(x - t) >= 0.5f) t += x < 0 ? -1.0f : 1.0f;
  // Keeps the sign of zero, as std::round does: -0.3 gives -0.
  return std::copysign(t, x);
}

}  // namespace

void UiPainter::Glyphs(Font& font, const ShapedText& shaped, const Rect2D& box, const TextStyle& style, Vec2 offset,
                       Color c) {
  const TextLayout& layout = shaped.layout;
  float top = box.y;
  // Text taller than its box gets a negative shift and spills out equally above and below.
  if (style.verticalAlign == TextVerticalAlign::Middle) top += (box.h - layout.height) * 0.5f;
  if (style.verticalAlign == TextVerticalAlign::Bottom) top += box.h - layout.height;
  uint32_t col = ToRgba(c);
  // No page is chosen yet, so the first visible glyph calls Begin even when the pass before used
  // the same page; Begin then joins the two.
  int page = -1;
  auto& vertices = list_.vertices;
  auto& indices = list_.indices;
  for (size_t li = 0; li < shaped.lines.size(); ++li) {
    float x = box.x;
    if (style.align == TextAlign::Center) x += (box.w - layout.widths[li]) * 0.5f;
    if (style.align == TextAlign::Right) x += box.w - layout.widths[li];
    // Whole pixels keep the baked glyphs crisp.
    float baseline = RoundPixel(top + layout.ascent + layout.lineHeight * static_cast<float>(li) + offset.y);
    x = RoundPixel(x + offset.x);
    const auto& line = shaped.lines[li];
    // Most lines draw from one page of the font: then the line's quads are
    // written straight into room made once, with one command for them all.
    int linePage = -1;
    // A first walk counts the glyphs that have a picture, so the room made below fits exactly.
    // Glyphs without width, such as spaces, get no quad but still advance the pen.
    bool onePage = true;
    size_t visible = 0;
    for (const ShapedGlyph& sg : line) {
      if (sg.glyph->size.x <= 0) continue;
      if (visible++ == 0) linePage = sg.glyph->page;
      else if (sg.glyph->page != linePage) onePage = false;
    }
    if (visible == 0) continue;
    if (onePage) {
      if (linePage != page) {
        page = linePage;
        Begin(font.Page(page), true, 4);
      }
      const size_t v0 = vertices.size(), i0 = indices.size();
      vertices.resize(v0 + 4 * visible);
      indices.resize(i0 + 6 * visible);
      // Pointers are taken only after both resizes, which may move the arrays.
      Vertex2D* v = vertices.data() + v0;
      uint32_t* ix = indices.data() + i0;
      auto base = static_cast<uint32_t>(v0);
      for (const ShapedGlyph& sg : line) {
        const Glyph& g = *sg.glyph;
        if (g.size.x > 0) {
          // The pen keeps its fraction and only the drawn position is rounded, so errors don't add
          // up: advances of 10.4 from 0 put glyphs at 0, 10, 21 and 31.
          const float gx = RoundPixel(x) + g.offset.x, gy = baseline + g.offset.y;
          v[0] = {gx, gy, g.uv0.x, g.uv0.y, col};
          v[1] = {gx + g.size.x, gy, g.uv1.x, g.uv0.y, col};
          v[2] = {gx + g.size.x, gy + g.size.y, g.uv1.x, g.uv1.y, col};
          v[3] = {gx, gy + g.size.y, g.uv0.x, g.uv1.y, col};
          ix[0] = base, ix[1] = base + 1, ix[2] = base + 2, ix[3] = base, ix[4] = base + 2, ix[5] = base + 3;
          v += 4;
          ix += 6;
          base += 4;
        }
        x += sg.advance;
      }
      list_.commands.back().indexCount += static_cast<uint32_t>(6 * visible);
      continue;
    }
    // A line that mixes pages goes glyph by glyph, asking Begin for a command at each change of
    // page.
    for (const ShapedGlyph& sg : line) {
      const Glyph& g = *sg.glyph;
      if (g.size.x > 0) {
        float gx = RoundPixel(x) + g.offset.x, gy = baseline + g.offset.y;
        if (g.page != page) {
          page = g.page;
          Begin(font.Page(g.page), true, 4);
        }
        uint32_t base = static_cast<uint32_t>(vertices.size());
        vertices.push_back({gx, gy, g.uv0.x, g.uv0.y, col});
        vertices.push_back({gx + g.size.x, gy, g.uv1.x, g.uv0.y, col});
        vertices.push_back({gx + g.size.x, gy + g.size.y, g.uv1.x, g.uv1.y, col});
        vertices.push_back({gx, gy + g.size.y, g.uv0.x, g.uv1.y, col});
        Quad(base);
      }
      x += sg.advance;
    }
  }
}

void UiPainter::Text(Font& font, std::string_view text, const Rect2D& box, const TextStyle& style) {
  if (text.empty() || style.color.a <= 0) return;
  const ShapedText& layout = font.Shape(text, style.size, style.wrap ? box.w : 0);
  // Shadow first, then outline, then the text itself, since later triangles paint over earlier
  // ones.
  if (style.shadowOffset != Vec2(0)) Glyphs(font, layout, box, style, style.shadowOffset, style.shadowColor);
  if (style.outlineWidth > 0) {
    // Eight offset copies read as an outline at the small widths a UI uses.
    float w = style.outlineWidth;
    // The diagonals use 0.7, near 1/√2, so all eight copies lie about equally far out.
    const Vec2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (Vec2 d : dirs) Glyphs(font, layout, box, style, d * w, style.outlineColor);
  }
  Glyphs(font, layout, box, style, Vec2(0), style.color);
}

namespace {

// Every field of TextStyle has to be compared here; one left out would let a memo replay text in
// an outdated style.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.size == b.size && a.color == b.color && a.align == b.align && a.verticalAlign == b.verticalAlign &&
         a.wrap == b.wrap && a.outlineWidth == b.outlineWidth && a.outlineColor == b.outlineColor &&
         a.shadowOffset == b.shadowOffset && a.shadowColor == b.shadowColor;
}

}  // namespace

void UiPainter::Text(Font& font, std::string_view text, const Rect2D& box, const TextStyle& style, PaintedText& memo) {
  // The box is compared exactly, so a label that moves or resizes is painted afresh.
  if (!memo.valid || memo.font != &font || memo.text != text || !(memo.box == box) || !SameStyle(memo.style, style)) {
    const size_t v0 = list_.vertices.size(), i0 = list_.indices.size(), c0 = list_.commands.size();
    // The text may extend the command already open, so its count beforehand is kept to tell the
    // text's share apart: 60 before and 84 after make a run of 24.
    const uint32_t joined = c0 ? list_.commands.back().indexCount : 0;
    Text(font, text, box, style);
    memo.valid = true;
    memo.font = &font;
    memo.text.assign(text);
    memo.box = box;
    memo.style = style;
    memo.vertices.assign(list_.vertices.begin() + static_cast<std::ptrdiff_t>(v0), list_.vertices.end());
    memo.indices.resize(list_.indices.size() - i0);
    // Stored relative to the text's first vertex: index 130 with v0 at 100 is kept as 30, and
    // replayed from vertex 500 it becomes 530.
    for (size_t k = 0; k < memo.indices.size(); ++k) memo.indices[k] = list_.indices[i0 + k] - static_cast<uint32_t>(v0);
    memo.runs.clear();
    if (c0 && list_.commands[c0 - 1].indexCount != joined) {
      const DrawCommand2D& c = list_.commands[c0 - 1];
      memo.runs.push_back({c.texture, c.alphaTexture, c.indexCount - joined});
    }
    for (size_t k = c0; k < list_.commands.size(); ++k) {
      const DrawCommand2D& c = list_.commands[k];
      memo.runs.push_back({c.texture, c.alphaTexture, c.indexCount});
    }
    // The painting above already put the quads in the list; going on would add them twice.
    return;
  }
  // Each run goes through Begin as its first glyph did, so it joins the
  // command before it exactly when a fresh painting would.
  const auto base = static_cast<uint32_t>(list_.vertices.size());
  // All vertices go in at once, so every run shares the base taken before this insert, and the
  // value Begin returns below is not used.
  list_.vertices.insert(list_.vertices.end(), memo.vertices.begin(), memo.vertices.end());
  const uint32_t* from = memo.indices.data();
  for (const PaintedText::Run& run : memo.runs) {
    // Has to come before the indices grow, because a new command records their present end as its
    // start.
    Begin(run.texture, run.alpha, 0);
    const size_t at = list_.indices.size();
    list_.indices.resize(at + run.indexCount);
    uint32_t* ix = list_.indices.data() + at;
    for (uint32_t k = 0; k < run.indexCount; ++k) ix[k] = from[k] + base;
    from += run.indexCount;
    list_.commands.back().indexCount += run.indexCount;
  }
}

}  // namespace hc
