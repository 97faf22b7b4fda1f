/*
 * Covers text from measuring and line breaking through glyph baking to the vertices a painter
 * emits. Layout and painting work on the shared default font, whose glyphs are rendered into atlas
 * pages on first use and looked up afterwards. The last test compares two ways of painting the
 * same text, one from scratch and one through a remembered result, and demands identical draw
 * lists.
 */
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/DrawList2D.h"
#include "platform/ui/UiPainter.h"

namespace hc {
namespace {

// The font is fetched in SetUp because a fatal assertion cannot be used in a constructor. If it
// fails there, the test body is not run.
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
  // Bounds instead of an exact width: five letters at size 32 must take between 64 and 128 units,
  // whatever the font's precise metrics.
  EXPECT_GT(a.x, 32 * 2.0f);
  EXPECT_LT(a.x, 32 * 4.0f);
  EXPECT_FLOAT_EQ(a.y, font->LineHeight(32));
  // Width need not scale exactly with size, hence the tolerance of 2.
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
  // The limit leaves one unit beyond the word "three", too little for "one two" on a single line,
  // so each word gets its own.
  auto wrapped = font->Layout("one two three", 20, oneWord + 1);
  ASSERT_EQ(wrapped.lines.size(), 3u);
  EXPECT_EQ(wrapped.lines[2], "three");
  for (float w : wrapped.widths) EXPECT_LE(w, oneWord + 1);

  // A word wider than the box is cut between letters rather than overflowing.
  auto cut = font->Layout("abcdefghij", 20, font->Measure("abc", 20).x + 1);
  // A lower bound only, since narrow letters such as i and j may let more than three share a line.
  EXPECT_GE(cut.lines.size(), 3u);
  std::string joined;
  // Joining the pieces shows that cutting neither drops nor repeats a letter and adds no hyphen.
  for (auto& l : cut.lines) joined += l;
  EXPECT_EQ(joined, "abcdefghij");
}

TEST_F(FontTest, GlyphsAreBakedOnceIntoTheAtlas) {
  const Glyph& g = font->GetGlyph('A', 40);
  ASSERT_GT(g.size.x, 0);
  auto page = font->Page(g.page);
  // The version is copied before the second lookup, so a later change to the page would show.
  uint64_t version = page->version;
  const Glyph& again = font->GetGlyph('A', 40);
  // The same address means the cached entry was returned, not an equal copy.
  EXPECT_EQ(&g, &again);
  EXPECT_EQ(page->version, version);
  // Coverage lands in alpha inside the glyph's cell.
  int x0 = static_cast<int>(g.uv0.x * Font::kPageSize), y0 = static_cast<int>(g.uv0.y * Font::kPageSize);
  int covered = 0;
  // Walks the glyph's cell from its top left pixel. Each pixel has four bytes, so (row * page size
  // + column) * 4 + 3 is its alpha. A pixel counts when it is more than half covered.
  for (int y = 0; y < static_cast<int>(g.size.y); ++y)
    for (int x = 0; x < static_cast<int>(g.size.x); ++x)
      covered += page->rgba[(static_cast<size_t>(y0 + y) * Font::kPageSize + x0 + x) * 4 + 3] > 128;
  EXPECT_GT(covered, 20);
  // A blank has no ink, so its size is zero.
  EXPECT_EQ(font->GetGlyph(' ', 40).size, Vec2(0));
}

TEST_F(FontTest, MalformedUtf8AndUnsafeNamesAreHandled) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  std::string bad = "a\xff" "b";
  size_t i = 1;
  // The invalid byte decodes to U+FFFD, the replacement character, so the text still has a width.
  EXPECT_EQ(NextCodepoint(bad, i), 0xFFFDu);
  EXPECT_GT(font->Measure(bad, 20).x, 0);
  std::string err;
  EXPECT_EQ(Font::Get("../../etc/passwd", &err), nullptr);
  EXPECT_FALSE(err.empty());
  // The message is not checked again here, because err may still hold the text from the call
  // before.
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
  // Starting from zero works because the box lies wholly at positive coordinates.
  float maxX = 0, maxY = 0;
  for (auto& v : list.vertices) {
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  // The right edge is 100 + 400 = 500. The tolerance leaves room for the blank margin beside the
  // last glyph.
  EXPECT_NEAR(maxX, box.x + box.w, 4);
  EXPECT_LE(maxY, box.y + box.h + 1);
  // Together with the line above, this places the lowest vertex within the last line's height of
  // the box bottom at 300.
  EXPECT_GT(maxY, box.y + box.h - font->LineHeight(30));
}

// A label keeps what it painted and writes it again while nothing changed:
// the list must come out exactly as a fresh painting's, whatever comes
// before the text (a glyph command to join, a plain one, nothing) and after
// any change of text, box or style.
TEST_F(FontTest, RememberedTextWritesExactlyWhatAFreshPaintingWould) {
  TextStyle outlined;
  outlined.size = 28;
  outlined.outlineWidth = 2;
  outlined.shadowOffset = {2, 3};
  TextStyle plain;
  plain.size = 20;
  plain.align = TextAlign::Center;
  // These live outside the loop, so each frame starts with what the previous one left in them.
  PaintedText a, b;
  struct Frame {
    const char* name;
    bool rectFirst;   // a plain rectangle before the texts
    bool bFirst;      // text b before text a (b then starts the list or follows the rectangle)
    std::string textA;
    Rect2D boxA;
    Color colorA;
  };
  // The order matters: each entry is judged against the one before it. The repeated entries
  // exercise unchanged reuse, and the others change the text, box, colour or position in the list.
  const Frame frames[] = {
      {"first painting", true, false, "Level 20", {10, 10, 300, 60}, {1, 1, 1, 1}},
      {"again, unchanged", true, false, "Level 20", {10, 10, 300, 60}, {1, 1, 1, 1}},
      {"b now starts the list", false, true, "Level 20", {10, 10, 300, 60}, {1, 1, 1, 1}},
      {"a's text changed", true, false, "46:34\nleft", {10, 10, 300, 60}, {1, 1, 1, 1}},
      {"a's box moved", true, false, "46:34\nleft", {12, 10, 300, 60}, {1, 1, 1, 1}},
      {"a's colour changed", true, true, "46:34\nleft", {12, 10, 300, 60}, {1, 0.5f, 0, 1}},
      {"again, unchanged", true, true, "46:34\nleft", {12, 10, 300, 60}, {1, 0.5f, 0, 1}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    // Both lists start empty each frame, while a and b carry over. Remembered text therefore has
    // to be written at whatever offset the new list has reached.
    DrawList2D fresh, kept;
    UiPainter pf(fresh), pk(kept);
    TextStyle styleA = outlined;
    styleA.color = f.colorA;
    // Paints the same text into both lists; only the second call is given the remembered state.
    auto paintA = [&] {
      pf.Text(*font, f.textA, f.boxA, styleA);
      pk.Text(*font, f.textA, f.boxA, styleA, a);
    };
    auto paintB = [&] {
      pf.Text(*font, "0/6", {20, 90, 120, 40}, plain);
      pk.Text(*font, "0/6", {20, 90, 120, 40}, plain, b);
    };
    if (f.rectFirst) {
      pf.RoundedRect({0, 0, 400, 200}, {0.2f, 0.2f, 0.2f, 1}, 12);
      pk.RoundedRect({0, 0, 400, 200}, {0.2f, 0.2f, 0.2f, 1}, 12);
    }
    if (f.bFirst) paintB();
    paintA();
    if (!f.bFirst) paintB();
    // The sizes must match before the loop indexes both lists, so this check is fatal.
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    for (size_t i = 0; i < fresh.vertices.size(); ++i) {
      const Vertex2D &x = fresh.vertices[i], &y = kept.vertices[i];
      // Compared exactly, without tolerance: reuse may not move a vertex even by a rounding error.
      ASSERT_TRUE(x.x == y.x && x.y == y.y && x.u == y.u && x.v == y.v && x.rgba == y.rgba) << "vertex " << i;
    }
    // Indices depend on how many vertices came before, so stale ones from another position in the
    // list would fail here.
    EXPECT_EQ(kept.indices, fresh.indices);
    ASSERT_EQ(kept.commands.size(), fresh.commands.size());
    for (size_t i = 0; i < fresh.commands.size(); ++i) {
      EXPECT_EQ(kept.commands[i].texture, fresh.commands[i].texture) << "command " << i;
      EXPECT_EQ(kept.commands[i].firstIndex, fresh.commands[i].firstIndex) << "command " << i;
      EXPECT_EQ(kept.commands[i].indexCount, fresh.commands[i].indexCount) << "command " << i;
      EXPECT_EQ(kept.commands[i].alphaTexture, fresh.commands[i].alphaTexture) << "command " << i;
    }
  }
}

}  // namespace
}  // namespace hc
