#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include "platform/render/DrawList2D.h"
#include "platform/ui/UiPainter.h"

namespace hc {
namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    ASSERT_NE(font, nullptr);
  }
  std::shared_ptr<Font> font;
};

TEST_F(FontTest, MeasureGrowsWithTextAndSize) {
  Vec2 a = font->Measure("Hello", 32);
  EXPECT_GT(a.x, 32 * 2.0f);
  EXPECT_LT(a.x, 32 * 4.0f);
  EXPECT_FLOAT_EQ(a.y, font->LineHeight(32));
  EXPECT_NEAR(font->Measure("Hello", 64).x, 2 * a.x, 2.0f);
  EXPECT_GT(font->Measure("Hello world", 32).x, a.x);
  EXPECT_EQ(font->Measure("", 32).x, 0);
  // Trailing blanks take no room when aligning.
  EXPECT_FLOAT_EQ(font->Measure("Hello  ", 32).x, a.x);
}

TEST_F(FontTest, LinesBreakAtNewlinesAndBetweenWords) {
  auto twoLines = font->Layout("Request\nBanner", 28);
  ASSERT_EQ(twoLines.lines.size(), 2u);
  EXPECT_EQ(twoLines.lines[1], "Banner");
  EXPECT_FLOAT_EQ(twoLines.height, 2 * twoLines.lineHeight);

  float oneWord = font->Measure("three", 20).x;
  auto wrapped = font->Layout("one two three", 20, oneWord + 1);
  ASSERT_EQ(wrapped.lines.size(), 3u);
  EXPECT_EQ(wrapped.lines[2], "three");
  for (float w : wrapped.widths) EXPECT_LE(w, oneWord + 1);

  // A word wider than the box is cut between letters rather than overflowing.
  auto cut = font->Layout("abcdefghij", 20, font->Measure("abc", 20).x + 1);
  EXPECT_GE(cut.lines.size(), 3u);
  std::string joined;
  for (auto& l : cut.lines) joined += l;
  EXPECT_EQ(joined, "abcdefghij");
}

TEST_F(FontTest, GlyphsAreBakedOnceIntoTheAtlas) {
  const Glyph& g = font->GetGlyph('A', 40);
  ASSERT_GT(g.size.x, 0);
  auto page = font->Page(g.page);
  uint64_t version = page->version;
  const Glyph& again = font->GetGlyph('A', 40);
  EXPECT_EQ(&g, &again);
  EXPECT_EQ(page->version, version);
  // Coverage lands in alpha inside the glyph's cell.
  int x0 = static_cast<int>(g.uv0.x * Font::kPageSize), y0 = static_cast<int>(g.uv0.y * Font::kPageSize);
  int covered = 0;
  for (int y = 0; y < static_cast<int>(g.size.y); ++y)
    for (int x = 0; x < static_cast<int>(g.size.x); ++x)
      covered += page->rgba[(static_cast<size_t>(y0 + y) * Font::kPageSize + x0 + x) * 4 + 3] > 128;
  EXPECT_GT(covered, 20);
  EXPECT_EQ(font->GetGlyph(' ', 40).size, Vec2(0));
}

TEST_F(FontTest, MalformedUtf8AndUnsafeNamesAreHandled) {
  std::string bad = "a\xff" "b";
  size_t i = 1;
  EXPECT_EQ(NextCodepoint(bad, i), 0xFFFDu);
  EXPECT_GT(font->Measure(bad, 20).x, 0);
  std::string err;
  EXPECT_EQ(Font::Get("../../etc/passwd", &err), nullptr);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(Font::Get("NoSuchFont", &err), nullptr);
}

TEST_F(FontTest, PainterAlignsTextInsideItsBox) {
  DrawList2D list;
  UiPainter p(list);
  TextStyle style;
  style.size = 30;
  style.align = TextAlign::Right;
  style.verticalAlign = TextVerticalAlign::Bottom;
  Rect2D box{100, 100, 400, 200};
  p.Text(*font, "Hi", box, style);
  ASSERT_FALSE(list.commands.empty());
  EXPECT_TRUE(list.commands[0].alphaTexture);
  float maxX = 0, maxY = 0;
  for (auto& v : list.vertices) {
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  EXPECT_NEAR(maxX, box.x + box.w, 4);
  EXPECT_LE(maxY, box.y + box.h + 1);
  EXPECT_GT(maxY, box.y + box.h - font->LineHeight(30));
}

}  // namespace
}  // namespace hc
