#pragma once
// A TrueType font rasterised on demand into glyph atlas pages. Glyphs are
// baked per whole pixel size the first time they are drawn; the pages are
// ordinary Textures (coverage in alpha) that the renderer uploads when their
// version changes. Fonts are shared for the whole run, one per file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Texture.h"

namespace hc {

struct Glyph {
  int page = 0;
  Vec2 uv0{0}, uv1{0};
  Vec2 offset{0};  // top-left of the bitmap from the pen position on the baseline, pixels
  Vec2 size{0};    // bitmap size in pixels (zero for blanks)
  float advance = 0;
};

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<float> widths;  // per line, pixels, trailing blanks not counted
  float width = 0;            // widest line
  float height = 0;           // lines * line height
  float lineHeight = 0;
  float ascent = 0;           // baseline of the first line below the top
};

// A laid-out text with its glyphs looked up: per line, each code point's
// glyph and the pen advance after it. Glyphs stay put for the whole run.
struct ShapedGlyph {
  const Glyph* glyph = nullptr;
  float advance = 0;
};
struct ShapedText {
  TextLayout layout;
  std::vector<std::vector<ShapedGlyph>> lines;
};

class Font {
 public:
  static constexpr int kPageSize = 1024;
  ~Font();

  // A font from the system's DejaVu folder by file name without extension
  // ("DejaVuSans", "DejaVuSans-Bold"). Names with path separators are refused.
  // nullptr with `error` set when it cannot be loaded.
  static std::shared_ptr<Font> Get(std::string_view name, std::string* error = nullptr);
  static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string* error = nullptr);
  // DejaVuSans; never null once the font package is installed.
  static std::shared_ptr<Font> Default();

  // Sizes are em sizes in pixels, rounded to whole pixels (4..512).
  float LineHeight(float size) const;
  float Ascent(float size) const;
  float Advance(uint32_t codepoint, uint32_t next, float size) const;
  // Breaks at "\n" and, when maxWidth > 0, between words (inside a word only
  // when the word alone is too wide).
  TextLayout Layout(std::string_view utf8, float size, float maxWidth = 0) const;
  Vec2 Measure(std::string_view utf8, float size, float maxWidth = 0) const {
    auto l = Layout(utf8, size, maxWidth);
    return {l.width, l.height};
  }

  // Layout plus glyphs, kept for texts seen before: labels are drawn every
  // frame but change rarely. The reference is good until the next call.
  const ShapedText& Shape(std::string_view utf8, float size, float maxWidth = 0);

  // Bakes on first use. The atlas pages only grow in number, so a glyph's
  // coordinates stay valid for the whole run.
  const Glyph& GetGlyph(uint32_t codepoint, float size);
  const std::shared_ptr<Texture>& Page(int index) const { return pages_[static_cast<size_t>(index)]; }
  int PageCount() const { return static_cast<int>(pages_.size()); }

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<uint8_t> data_;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // nodes: a Glyph never moves
  struct ShapeKey {
    std::string text;
    float size, maxWidth;
    bool operator==(const ShapeKey&) const = default;
  };
  struct ShapeKeyHash {
    size_t operator()(const ShapeKey& k) const;
  };
  std::unordered_map<ShapeKey, ShapedText, ShapeKeyHash> shaped_;
  std::vector<std::shared_ptr<Texture>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

// Next code point of UTF-8 text at `i` (advanced); malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace hc
