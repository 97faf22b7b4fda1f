/*
 * Draws the ad service's banners and its full-screen ad into a 2D layer and decides what a tap on
 * them hits. PlaceBanner and PlaceFullscreen turn sizes and texts into rectangles, and painting,
 * tapping and the cover test all go through them, so a change to the geometry moves picture and
 * hit area together. Nothing is kept here between calls: each one asks the service for a fresh
 * snapshot. Painting only reads the service, while a tap is passed on as a request the service
 * carries out as a job. While a full-screen ad is active, banners are neither painted nor tested.
 */
#include "platform/ads/backend/AdPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"

namespace hc {

using mainads::AdPosition;
using mainads::AdSize;

namespace {

// Red is the lowest byte, then green, then blue; the top byte is ignored and opacity comes from
// alpha. For example 0x0080FF gives r 1, g 0.502 and b 0.
Color FromRgba(uint32_t c, float alpha = 1) {
  return {(c & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f, alpha};
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Any index finds an entry: negatives become 0 and large ones wrap, so 7 in a catalogue of 3 gives
// entry 1. The catalogue must not be empty, or the remainder would divide by zero; the service's
// constructor adds an entry when the configuration has none.
const NativeCreative& CreativeOf(const SimulatedAdService& s, int creative) {
  const auto& cat = s.Config().catalogue;
  return cat[static_cast<size_t>(std::max(creative, 0)) % cat.size()];
}

TextStyle Style(float size, Color c, TextAlign align = TextAlign::Left,
                TextVerticalAlign v = TextVerticalAlign::Middle) {
  TextStyle t;
  // Whole pixels and never below 4, so text in a strongly shrunk view keeps a usable size.
  t.size = std::max(4.0f, std::round(size));
  t.color = c;
  t.align = align;
  t.verticalAlign = v;
  return t;
}

// The little "Ad" badge every ad carries, so the player always knows.
void Badge(UiPainter& p, Font& font, Vec2 at, float d) {
  Rect2D r{at.x, at.y, 22 * d, 13 * d};
  p.RoundedRect(r, Color{0.98f, 0.8f, 0.2f, 1}, 3 * d);
  p.Text(font, "Ad", r, Style(10 * d, Color{0.2f, 0.15f, 0.05f, 1}, TextAlign::Center));
}

// Paints one view from its rectangle alone. The scale comes from the width actually given: a 320
// wide banner squeezed into 240 pixels gets 0.75, and every offset, radius and text size below
// shrinks with it.
void PaintBannerView(UiPainter& p, Font& font, const SimulatedAdService& s, const SimulatedAdService::BannerOnScreen& b,
                     const Rect2D& r) {
  // Everything inside scales with the view, which a narrow window shrinks.
  const float d = b.size.width > 0 ? r.w / static_cast<float>(b.size.width) : 1;
  const NativeCreative& c = CreativeOf(s, b.creative);
  Color brand = FromRgba(c.color);
  p.Rect(r, Color{0.99f, 0.97f, 0.93f, 1});
  p.Rect({r.x, r.y, r.w, 2 * d}, brand);
  Badge(p, font, {r.x + 3 * d, r.y + 4 * d}, d);
  bool rectangle = b.kind == AdKind::Rectangle;
  // The strip runs badge, icon, texts, button. For 320 x 50 at scale 1 the badge ends at 25, the
  // icon spans 28 to 68, the texts 74 to 246 and the button 250 to 314, so widening one part means
  // moving its neighbours.
  if (!rectangle) {
    float icon = r.h - 10 * d;
    Rect2D ir{r.x + 28 * d, r.y + 6 * d, icon, icon};
    p.Rect(ir, Color{1, 1, 1, 1}, s.CreativeIcon(b.creative));
    Rect2D cta{r.x + r.w - 70 * d, r.y + 12 * d, 64 * d, r.h - 22 * d};
    float textX = ir.x + ir.w + 6 * d;
    Rect2D text{textX, r.y + 4 * d, cta.x - textX - 4 * d, r.h * 0.5f - 4 * d};
    p.Text(font, c.headline, text, Style(13 * d, Color{0.15f, 0.12f, 0.1f, 1}));
    p.Text(font, c.body, {textX, r.y + r.h * 0.5f, text.w, r.h * 0.5f - 4 * d},
           Style(9 * d, Color{0.35f, 0.32f, 0.3f, 1}));
    p.RoundedRect(cta, brand, 4 * d);
    p.Text(font, "Open", cta, Style(12 * d, Color{1, 1, 1, 1}, TextAlign::Center));
    return;
  }
  // The medium rectangle: a picture on top, the pitch and a button below.
  Rect2D art{r.x + 8 * d, r.y + 20 * d, r.w - 16 * d, 120 * d};
  p.Rect(art, Mix(brand, Color{1, 1, 1, 1}, 0.75f));
  float icon = 100 * d;
  p.Rect({art.x + (art.w - icon) * 0.5f, art.y + 10 * d, icon, icon}, Color{1, 1, 1, 1}, s.CreativeIcon(b.creative));
  // At 300 x 250 and scale 1 the picture ends at 140, the headline takes 146 to 168, the body 168
  // to 202 and the button 214 to 242.
  p.Text(font, c.headline, {r.x + 10 * d, art.y + art.h + 6 * d, r.w - 20 * d, 22 * d},
         Style(17 * d, Color{0.15f, 0.12f, 0.1f, 1}));
  p.Text(font, c.body, {r.x + 10 * d, art.y + art.h + 28 * d, r.w - 20 * d, 34 * d},
         Style(11 * d, Color{0.35f, 0.32f, 0.3f, 1}, TextAlign::Left, TextVerticalAlign::Top));
  Rect2D cta{r.x + r.w - 110 * d, r.y + r.h - 36 * d, 100 * d, 28 * d};
  p.RoundedRect(cta, brand, 5 * d);
  p.Text(font, "Install", cta, Style(13 * d, Color{1, 1, 1, 1}, TextAlign::Center));
  p.Text(font, c.advertiser, {r.x + 10 * d, cta.y, cta.x - r.x - 14 * d, cta.h},
         Style(10 * d, Color{0.45f, 0.42f, 0.4f, 1}));
}

void PaintBanner(UiPainter& p, Font& font, const SimulatedAdService& s, const SimulatedAdService::BannerOnScreen& b,
                 Vec2 screen, float dim) {
  const Rect2D r = PlaceBanner(b.size, b.position, screen);
  PaintBannerView(p, font, s, b, r);
  // Under a dialog's dimming, like the rest of the screen.
  if (dim > 0) p.Rect(r, Color{0.055f, 0.04f, 0.094f, dim});
}

// The close box: a ring with the seconds left until it may be pressed, then an X.
void PaintClose(UiPainter& p, Font& font, const Rect2D& box, double elapsed, double delay, float d) {
  Vec2 c = box.Center();
  float radius = box.w * 0.5f;
  // The tiny tolerance lets an elapsed time that misses the delay only by rounding count as
  // reached. The service's CloseFullscreen uses the same one, so the X appears when a press starts
  // to work.
  if (elapsed + 1e-9 < delay) {
    p.Circle(c, radius, Color{1, 1, 1, 0.3f});
    // The smaller dark disc leaves the rim of the pale one showing, which makes the ring.
    p.Circle(c, radius * 0.85f, Color{0, 0, 0, 0.7f});
    // Rounded up, so the countdown does not reach 0 while the box is still locked: delay 5 and
    // elapsed 3.2 show 2.
    int seconds = static_cast<int>(std::ceil(delay - elapsed));
    p.Text(font, std::to_string(seconds), box, Style(14 * d, Color{1, 1, 1, 1}, TextAlign::Center));
    return;
  }
  p.Circle(c, radius, Color{0.1f, 0.1f, 0.12f, 0.85f});
  p.Text(font, "X", box, Style(16 * d, Color{1, 1, 1, 1}, TextAlign::Center));
}

void PaintFullscreen(UiPainter& p, Font& font, const SimulatedAdService& s, const SimulatedAdService::FullscreenOnScreen& f,
                     Vec2 screen) {
  float d = AdDensity(screen);
  const NativeCreative& c = CreativeOf(s, f.creative);
  FullscreenLayout l = PlaceFullscreen(screen, c);
  Color brand = FromRgba(c.color);
  bool second = f.kind == AdKind::SecondInterstitial;
  bool rewarded = f.kind == AdKind::Rewarded;
  // The backdrop hides the game entirely: a full-screen ad owns the screen.
  p.Rect({0, 0, screen.x, screen.y}, second ? Color{0.1f, 0.12f, 0.2f, 1} : Color{0.08f, 0.07f, 0.07f, 1});
  p.RoundedRect(l.card, second ? Color{0.93f, 0.95f, 1, 1} : Color{0.99f, 0.97f, 0.93f, 1}, 10 * d);
  const Rect2D& head = l.picture;
  // Rounded at the top like the card, square where the texts begin.
  const Color headColor = rewarded ? Mix(brand, Color{0, 0, 0, 1}, 0.35f) : Mix(brand, Color{1, 1, 1, 1}, 0.55f);
  p.RoundedRect(head, headColor, 10 * d);
  p.Rect({head.x, head.y + head.h * 0.5f, head.w, head.h * 0.5f}, headColor);
  float t = static_cast<float>(f.elapsed);
  // Follows the picture's smaller limit, so the icon shrinks with a picture that gives way to long
  // texts and vanishes with one of height 0.
  float icon = std::min(head.h * 0.7f, head.w * 0.4f);
  // The video "plays": the icon bobs and a light sweeps across the picture.
  float bob = rewarded && !f.earned ? std::sin(t * 4.0f) * 6 * d : 0;
  if (rewarded) {
    // Runs from 0 to 1 every two seconds; at t = 3 it is 0.5 and the light stands mid-picture.
    float sweep = std::fmod(t * 0.5f, 1.0f);
    p.Rect({head.x + head.w * sweep - 20 * d, head.y, 40 * d, head.h}, Color{1, 1, 1, 0.08f});
  }
  p.Rect({head.x + (head.w - icon) * 0.5f, head.y + (head.h - icon) * 0.5f + bob, icon, icon}, Color{1, 1, 1, 1},
         s.CreativeIcon(f.creative));
  Badge(p, font, {l.card.x + 8 * d, l.card.y + 8 * d}, d);
  if (second) p.Text(font, "Sponsored", {l.card.x + 36 * d, l.card.y + 6 * d, 120 * d, 16 * d},
                     Style(11 * d, Color{0.15f, 0.2f, 0.4f, 1}));
  // A size other than the measured one could break lines elsewhere and overrun the heights the
  // layout reserved.
  auto wrapped = [](float size, Color color) {
    TextStyle st = Style(size, color, TextAlign::Center, TextVerticalAlign::Top);
    st.size = size;  // the layout measured at exactly this size
    return st;
  };
  p.Text(font, c.headline, l.headline, wrapped(l.headlineSize, Color{0.15f, 0.12f, 0.1f, 1}));
  p.Text(font, c.body, l.body, wrapped(l.bodySize, Color{0.35f, 0.32f, 0.3f, 1}));
  p.RoundedRect(l.action, second ? Color{0.25f, 0.4f, 0.85f, 1} : brand, 8 * d);
  p.Text(font, "Install", l.action, Style(16 * d, Color{1, 1, 1, 1}, TextAlign::Center));
  p.Text(font, c.advertiser, l.advertiser, wrapped(l.advertiserSize, Color{0.45f, 0.42f, 0.4f, 1}));

  if (rewarded) {
    // Progress along the bottom of the picture and the time still to watch.
    float done = f.duration > 0 ? std::clamp(static_cast<float>(f.elapsed / f.duration), 0.0f, 1.0f) : 1.0f;
    // The service's word wins over the division, so the bar is full whenever the note says the
    // reward is earned.
    if (f.earned) done = 1;
    Rect2D bar{head.x, head.y + head.h - 5 * d, head.w, 5 * d};
    p.Rect(bar, Color{0, 0, 0, 0.35f});
    p.Rect({bar.x, bar.y, bar.w * done, bar.h}, Color{0.98f, 0.8f, 0.2f, 1});
    std::string note = f.earned ? "Reward earned!"
                                : "Reward in " + std::to_string(static_cast<int>(std::ceil(f.duration - f.elapsed))) + " s";
    // The width gives way on a narrow picture, keeping 10 units free on either side.
    Rect2D pill{head.x + 10 * d, head.y + head.h - 34 * d, std::min(130 * d, head.w - 20 * d), 22 * d};
    p.RoundedRect(pill, Color{0, 0, 0, 0.6f}, 11 * d);
    p.Text(font, note, pill, Style(12 * d, Color{1, 1, 1, 1}, TextAlign::Center));
  }
  // Painted last so that nothing in the ad can cover it.
  PaintClose(p, font, l.close, f.elapsed, f.closeDelay, d);
}

}  // namespace

// A 1080 x 1920 screen gives 2.7 in either orientation; a 300 x 600 one would give 0.75 and is
// raised to 1.
float AdDensity(Vec2 screen) { return std::max(1.0f, std::min(screen.x, screen.y) / 400.0f); }

// On 1280 x 720 the density is 1.8, so a 320 x 50 banner measures 576 x 90 and at Bottom sits at x
// 352, y 630.
Rect2D PlaceBanner(AdSize size, AdPosition position, Vec2 screen) {
  float d = AdDensity(screen);
  // Width and height share the reduced scale, which keeps the proportions: on a screen 240 wide,
  // 320 x 50 becomes 240 x 37.5.
  if (size.width > 0 && size.width * d > screen.x) d = screen.x / static_cast<float>(size.width);
  float w = size.width * d, h = size.height * d;
  float left = 0, centerX = (screen.x - w) * 0.5f, right = screen.x - w;
  float top = 0, centerY = (screen.y - h) * 0.5f, bottom = screen.y - h;
  switch (position) {
    case AdPosition::Top: return {centerX, top, w, h};
    case AdPosition::Bottom: return {centerX, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    // Center leaves the switch for the final return, which also catches a value outside the enum.
    case AdPosition::Center: break;
  }
  return {centerX, centerY, w, h};
}

Vec2 BannerEdges(const SimulatedAdService& service, Vec2 screen) {
  Vec2 edges{0, 0};
  // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
  if (!(screen.x > 0) || !(screen.y > 0)) return edges;
  for (const auto& b : service.Banners()) {
    if (b.kind != AdKind::Banner) continue;
    const Rect2D r = PlaceBanner(b.size, b.position, screen);
    switch (b.position) {
      // The tallest strip counts, not the sum, because banners on one edge overlap: heights 90 and
      // 60 reserve 90.
      case AdPosition::Top: case AdPosition::TopLeft: case AdPosition::TopRight: edges.x = std::max(edges.x, r.h); break;
      case AdPosition::Bottom: case AdPosition::BottomLeft: case AdPosition::BottomRight:
        edges.y = std::max(edges.y, r.h);
        break;
      case AdPosition::Center: break;
    }
  }
  return edges;
}

// Works from the texts outwards: measures them at the card's width, adds the fixed gaps and the
// button, gives the picture what height remains, then centres the card and stacks the parts from
// the top down.
FullscreenLayout PlaceFullscreen(Vec2 screen, const NativeCreative& creative) {
  const float d = AdDensity(screen);
  FullscreenLayout l;
  l.headlineSize = std::max(4.0f, std::round(24 * d));
  l.bodySize = std::max(4.0f, std::round(14 * d));
  l.advertiserSize = std::max(4.0f, std::round(11 * d));
  // Leaves 20 units on each side and stops at 520. The floors of 0 here and 1 for the inner width
  // keep a tiny window from producing negative sizes.
  const float w = std::max(0.0f, std::min(screen.x - 40 * d, 520 * d));
  const float inner = std::max(1.0f, w - 32 * d);
  // The texts' real heights at this width: a narrow card wraps them.
  std::shared_ptr<Font> font = Font::Default();
  auto height = [&](const std::string& text, float size) {
    // An empty text still keeps one line's height. Without a default font the height is estimated
    // as a single line.
    return font ? std::max(font->Measure(text, size, inner).y, font->LineHeight(size)) : size * 1.25f;
  };
  const float hh = height(creative.headline, l.headlineSize), bh = height(creative.body, l.bodySize),
              ah = height(creative.advertiser, l.advertiserSize);
  // The fixed parts add up to 84 units. They must match the steps of y further down, or the texts
  // would no longer end where the card does.
  const float below = 10 * d + hh + 6 * d + bh + 14 * d + 40 * d + 4 * d + ah + 10 * d;
  float box = 32 * d;
  l.close = {screen.x - box - 12 * d, 12 * d, box, box};
  // The picture takes what is left, at most its landscape height; a card as
  // wide as the close box's corner stays below (and above) its row.
  const bool underClose = (screen.x + w) * 0.5f > l.close.x;
  // The margin is doubled because the card is centred. At 400 x 800 the card's right edge is 380,
  // past the close box at 356, so 52 is kept above and below and 696 remains.
  const float maxH = std::max(0.0f, screen.y - 2 * (underClose ? l.close.y + l.close.h + 8 * d : 20 * d));
  // With 696 available and 150 needed below, 546 is left and the cap of 187 applies, giving a card
  // 337 high at density 1.
  const float picture = std::clamp(maxH - below, 0.0f, 187 * d);
  const float h = std::min(picture + below, maxH);
  l.card = {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
  l.picture = {l.card.x, l.card.y, w, picture};
  float y = l.card.y + picture + 10 * d;
  l.headline = {l.card.x + 16 * d, y, inner, hh};
  y += hh + 6 * d;
  l.body = {l.card.x + 16 * d, y, inner, bh};
  y += bh + 14 * d;
  l.action = {l.card.x + (w - 160 * d) * 0.5f, y, 160 * d, 40 * d};
  // 44 is the button's height of 40 plus the gap of 4 counted above.
  l.advertiser = {l.card.x + 16 * d, y + 44 * d, inner, ah};
  return l;
}

FullscreenLayout PlaceFullscreen(const SimulatedAdService& service, Vec2 screen) {
  return PlaceFullscreen(screen, CreativeOf(service, service.Fullscreen().creative));
}

void PaintAdPresentations(const SimulatedAdService& service, DrawList2D& layer, Vec2 screen, float dim) {
  if (!(screen.x > 0) || !(screen.y > 0)) return;
  std::shared_ptr<Font> font = Font::Default();
  // Without a default font no ad is painted at all, not even its background.
  if (!font) return;
  UiPainter painter(layer);
  // One snapshot decides both branches, so a full-screen ad starting meanwhile cannot lead to both
  // kinds being painted.
  auto full = service.Fullscreen();
  if (!full.active)
    for (auto& b : service.Banners()) PaintBanner(painter, *font, service, b, screen, std::clamp(dim, 0.0f, 1.0f));
  if (full.active) PaintFullscreen(painter, *font, service, full, screen);
}

bool TapAdPresentations(SimulatedAdService& service, Vec2 p, Vec2 screen, float dim) {
  auto full = service.Fullscreen();
  if (full.active) {
    FullscreenLayout l = PlaceFullscreen(service, screen);
    // Close is tested first and wins if the two areas ever overlap. A tap elsewhere does nothing
    // but is still taken, so it does not reach the game behind.
    if (l.close.Contains(p)) service.CloseFullscreen();  // the service ignores it before the delay
    else if (l.action.Contains(p)) service.ClickFullscreen();
    return true;
  }
  // The topmost banner first: the one drawn last.
  auto banners = service.Banners();
  for (auto it = banners.rbegin(); it != banners.rend(); ++it)
    if (PlaceBanner(it->size, it->position, screen).Contains(p)) {
      // Dimming suppresses the click, yet the tap is still reported as taken.
      if (!(dim > 0)) service.ClickBanner(it->id);
      return true;
    }
  return false;
}

// Asks without acting, and has no dimming parameter: a dimmed banner covers its area just like a
// bright one.
bool AdPresentationsCover(const SimulatedAdService& service, Vec2 p, Vec2 screen) {
  if (service.Fullscreen().active) return true;
  for (const auto& b : service.Banners())
    if (PlaceBanner(b.size, b.position, screen).Contains(p)) return true;
  return false;
}

}  // namespace hc
