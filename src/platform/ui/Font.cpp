/*
 * Reads TrueType files through stb_truetype, measures and wraps UTF-8 text, and packs glyph
 * bitmaps into atlas pages. Get loads a font once per name; Shape runs Layout for the line breaks,
 * then fetches a glyph and an advance for each code point, and GetGlyph bakes a glyph at its first
 * use. Measuring and baking both round the size through WholeSize, so the pen steps match the
 * bitmaps. The shaped texts hold pointers into glyphs_, so entries there must stay in place.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/SafeFile.h"

namespace hc {

struct Font::Impl {
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

// Rounds first and clamps after: 15.6 becomes 16, 2 becomes 4 and 1000 becomes 512.
int WholeSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 4, 512); }

bool IsBlank(uint32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

// The caller must make sure i is inside the text, as the first byte is read unchecked. At least
// one byte is consumed per call, so loops over a text end even on malformed input.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i++);
  if (b < 0x80) return b;
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A byte that doesn't continue the sequence is left unread, so the next call decodes it as a
    // start of its own.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<Font> {
    if (error) *error = "font " + file.string() + ": " + why;
    return nullptr;
  };
  std::string bytes, why;
  if (!ReadRegularFile(file, 64u << 20, bytes, why)) return fail("cannot be read (" + why + ")");
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (data.size() < 12) return fail("is not a TrueType file");
  std::shared_ptr<Font> f(new Font());
  // The bytes move into the font before stbtt_InitFont, because the stb info keeps a pointer to
  // them and reads them at every later glyph call. data_ must not change or be freed while the
  // font lives.
  f->data_ = std::move(data);
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->data_.data(), offset)) return fail("is not a TrueType file");
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  return f;
}

std::shared_ptr<Font> Font::Get(std::string_view name, std::string* error) {
  // Names come from scene data: only plain file names inside the font folder.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos) {
    if (error) *error = "font name '" + std::string(name) + "' is not a plain font name";
    return nullptr;
  }
  static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
  // Only successful loads are cached, so a name that failed is tried again on the next call and
  // can report its error again.
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto f = Load(std::filesystem::path(kFontDir) / (std::string(name) + ".ttf"), error);
  if (f) cache.emplace(std::string(name), f);
  return f;
}

std::shared_ptr<Font> Font::Default() { return Get("DejaVuSans"); }

float Font::LineHeight(float size) const {
  // stb gives the descent as a negative number below the baseline, so subtracting it adds to the
  // height.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(static_cast<float>(WholeSize(size)));
}

float Font::Ascent(float size) const { return impl_->ascent * impl_->Scale(static_cast<float>(WholeSize(size))); }

// Adds the kerning between this code point and the next, both in font units, and scales the sum to
// pixels. A next of 0 means the end of the line and adds no kerning.
float Font::Advance(uint32_t cp, uint32_t next, float size) const {
  float scale = impl_->Scale(static_cast<float>(WholeSize(size)));
  int adv = 0, lsb = 0;
  int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  // Glyph index 0 means the font lacks the character. GetGlyph makes the same swap to '?', so the
  // width measured here fits the glyph drawn.
  if (g == 0) g = stbtt_FindGlyphIndex(&impl_->info, '?');
  stbtt_GetGlyphHMetrics(&impl_->info, g, &adv, &lsb);
  float kern = 0;
  if (next) {
    int g2 = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(next));
    kern = static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, g, g2));
  }
  return (adv + kern) * scale;
}

TextLayout Font::Layout(std::string_view text, float size, float maxWidth) const {
  TextLayout out;
  out.lineHeight = LineHeight(size);
  out.ascent = Ascent(size);
  auto width = [&](std::string_view s) {
    float w = 0;
    size_t i = 0;
    while (i < s.size()) {
      uint32_t c = NextCodepoint(s, i);
      size_t j = i;
      uint32_t n = j < s.size() ? NextCodepoint(s, j) : 0;
      w += Advance(c, n, size);
    }
    return w;
  };
  auto trimmedWidth = [&](std::string_view s) {
    size_t end = s.find_last_not_of(" \t");
    return end == std::string_view::npos ? 0.0f : width(s.substr(0, end + 1));
  };
  // Stores the line as it is but its width without trailing blanks, so the two vectors stay in
  // step, one width per line.
  auto push = [&](std::string line) {
    out.widths.push_back(trimmedWidth(line));
    out.lines.push_back(std::move(line));
  };

  size_t start = 0;
  // Each pass handles one paragraph and pushes at least one line, so an empty text gives one empty
  // line and "a\n\nb" gives three.
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (maxWidth <= 0) {
      push(std::string(para));
    } else {
      // Greedy by words: a word goes on the line when it still fits.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t ws = i;
        while (ws < para.size() && IsBlank(static_cast<uint8_t>(para[ws]))) ++ws;
        size_t we = ws;
        while (we < para.size() && !IsBlank(static_cast<uint8_t>(para[we]))) ++we;
        std::string_view blanks = para.substr(i, ws - i);
        std::string_view word = para.substr(ws, we - ws);
        i = we;
        // The joined string is measured as a whole, so kerning across the blanks counts. When it
        // doesn't fit, the blanks before the word are dropped and the word opens the next line.
        if (!line.empty() && width(std::string(line) + std::string(blanks) + std::string(word)) > maxWidth) {
          push(std::move(line));
          line.clear();
          blanks = {};
        }
        line += blanks;
        if (line.empty() && width(word) > maxWidth) {
          // A word wider than the box: break it between characters.
          size_t k = 0;
          std::string part;
          while (k < word.size()) {
            size_t from = k;
            NextCodepoint(word, k);
            std::string next = part + std::string(word.substr(from, k - from));
            // A piece is pushed only when it already holds a character, so a box narrower than one
            // character still gets one per line and the loop moves on.
            if (!part.empty() && width(next) > maxWidth) {
              push(std::move(part));
              part = std::string(word.substr(from, k - from));
            } else {
              part = std::move(next);
            }
          }
          // The last piece stays open as the current line, so the following word may still join
          // it.
          line = std::move(part);
        } else {
          line += word;
        }
      }
      push(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (float w : out.widths) out.width = std::max(out.width, w);
  out.height = out.lineHeight * static_cast<float>(out.lines.size());
  return out;
}

// Covers the same three fields that the key's equality compares; the shifts of the running value
// make the order of size and width count.
size_t Font::ShapeKeyHash::operator()(const ShapeKey& k) const {
  size_t h = std::hash<std::string>{}(k.text);
  h ^= std::hash<float>{}(k.size) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= std::hash<float>{}(k.maxWidth) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

const ShapedText& Font::Shape(std::string_view text, float size, float maxWidth) {
  // A clock or a counter makes a new text now and then; dropping them all
  // once in a while keeps the cache small without bookkeeping.
  constexpr size_t kMaxShaped = 512;
  ShapeKey key{std::string(text), size, maxWidth};
  if (auto it = shaped_.find(key); it != shaped_.end()) return it->second;
  // Clearing destroys every shaped text, including any a caller still refers to. The glyphs
  // themselves live in glyphs_ and are not touched.
  if (shaped_.size() >= kMaxShaped) shaped_.clear();
  ShapedText out;
  out.layout = Layout(text, size, maxWidth);
  out.lines.resize(out.layout.lines.size());
  for (size_t li = 0; li < out.layout.lines.size(); ++li) {
    const std::string& line = out.layout.lines[li];
    size_t i = 0;
    while (i < line.size()) {
      uint32_t cp = NextCodepoint(line, i);
      size_t j = i;
      uint32_t next = j < line.size() ? NextCodepoint(line, j) : 0;
      const Glyph& g = GetGlyph(cp, size);
      // Storing the address is sound because unordered_map keeps its elements in place when it
      // rehashes, and nothing here erases from glyphs_.
      out.lines[li].push_back({&g, Advance(cp, next, size)});
    }
  }
  return shaped_.emplace(std::move(key), std::move(out)).first->second;
}

const Glyph& Font::GetGlyph(uint32_t cp, float size) {
  int px = WholeSize(size);
  // The pixel size fills the high 32 bits and the code point the low ones, so 15.6 and 16.2 share
  // the glyph baked at 16.
  uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  Glyph g;
  float scale = impl_->Scale(static_cast<float>(px));
  int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  if (index == 0) index = stbtt_FindGlyphIndex(&impl_->info, '?');
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
  g.advance = adv * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
  // Leaves room for a one-pixel gap on both sides: 1 + 1022 + 1 is exactly the page size, so even
  // a clamped bitmap fits a fresh page.
  int w = std::min(x1 - x0, kPageSize - 2), h = std::min(y1 - y0, kPageSize - 2);
  // A blank has no bitmap and takes no atlas space, but its advance is still cached.
  if (w > 0 && h > 0) {
    // Glyphs fill a shelf from left to right. When the width runs out, a new shelf starts one
    // pixel below the tallest glyph of the old one.
    if (pages_.empty() || shelfX_ + w + 1 > kPageSize) {
      shelfX_ = 1;
      shelfY_ += shelfH_ + 1;
      shelfH_ = 0;
    }
    // This test must follow the shelf change, since that moves shelfY_ down. A new page starts
    // again at (1, 1), and older pages receive no more glyphs.
    if (pages_.empty() || shelfY_ + h + 1 > kPageSize) {
      auto page = std::make_shared<Texture>();
      page->width = page->height = kPageSize;
      page->rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
      // Every texel starts white with zero alpha; baking writes only the alpha byte.
      for (size_t p = 0; p < page->rgba.size(); p += 4) page->rgba[p] = page->rgba[p + 1] = page->rgba[p + 2] = 255;
      pages_.push_back(std::move(page));
      shelfX_ = shelfY_ = 1;
      shelfH_ = 0;
    }
    std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, index);
    Texture& page = *pages_.back();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        page.rgba[(static_cast<size_t>(shelfY_ + y) * kPageSize + shelfX_ + x) * 4 + 3] = bitmap[static_cast<size_t>(y) * w + x];
    page.version++;
    g.page = static_cast<int>(pages_.size()) - 1;
    // A glyph 10 pixels wide at shelfX_ 1 spans u from 1/1024 to 11/1024.
    g.uv0 = Vec2(shelfX_, shelfY_) / static_cast<float>(kPageSize);
    g.uv1 = Vec2(shelfX_ + w, shelfY_ + h) / static_cast<float>(kPageSize);
    g.offset = Vec2(x0, y0);
    g.size = Vec2(w, h);
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
  }
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace hc
