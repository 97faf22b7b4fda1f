#pragma once
// What the simulated ad service puts on screen, drawn into the 2D layer over
// everything the game drew: banner strips and medium rectangles at their
// anchors, and the one full-screen ad (interstitial, rewarded video, or the
// second network's interstitial) with its close box. The same geometry
// answers the player's taps, so what is drawn is what can be pressed.
//
// Sizes are the networks' density-independent pixels; one of them is the
// smaller of the screen's width and height / 400 window pixels (never less
// than one), roughly what a phone gives held either way. A banner is never
// wider than the screen: in a window narrower than it, it shrinks to fit.
#include <vector>

#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/core/MathTypes.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/UiLayout.h"

namespace hc {

// Window pixels per density-independent pixel on a screen of that size.
float AdDensity(Vec2 screen);

// Where a banner view of `size` sits at `position` on `screen` (window pixels).
Rect2D PlaceBanner(mainads::AdSize size, mainads::AdPosition position, Vec2 screen);
// The heights of the strips along the screen's top and bottom (x, y) that the
// shown banners take (banners only: a medium rectangle is placed on purpose
// over a test panel). The game's UI keeps them free.
Vec2 BannerEdges(const SimulatedAdService& service, Vec2 screen);

struct FullscreenLayout {
  Rect2D card;    // the ad's own area
  Rect2D picture; // its top part: the creative's picture or video
  Rect2D headline, body, advertiser;  // the texts, one under the other, wrapped to the card
  float headlineSize = 0, bodySize = 0, advertiserSize = 0;  // pixels
  Rect2D action;  // the call-to-action button: a tap leaves the app
  Rect2D close;   // the close box, live once the close delay has passed
};
// The full-screen ad with this creative's texts on `screen`: the card grows
// with texts that wrap (a portrait window) and its picture gives way first.
FullscreenLayout PlaceFullscreen(Vec2 screen, const NativeCreative& creative);
// The same for the full-screen ad the service shows now.
FullscreenLayout PlaceFullscreen(const SimulatedAdService& service, Vec2 screen);

// Paints the service's banners and full-screen ad into `layer`. `dim` (0..1)
// darkens the banners as a dialog's dimming darkens the game under it.
void PaintAdPresentations(const SimulatedAdService& service, DrawList2D& layer, Vec2 screen, float dim = 0);

// A tap at `p` (window pixels): on the full-screen ad's close box closes it,
// on its action button or a banner counts as a click. True when an ad took the
// tap (a full-screen ad takes every tap while it is up). Banners dimmed
// behind a dialog (`dim` above 0) take their taps without a click.
bool TapAdPresentations(SimulatedAdService& service, Vec2 p, Vec2 screen, float dim = 0);
// Whether what the service shows covers `p`: anywhere while a full-screen ad
// is up, else on a banner or rectangle. The game's UI takes no pointer there.
bool AdPresentationsCover(const SimulatedAdService& service, Vec2 p, Vec2 screen);

}  // namespace hc
