#pragma once
// What the simulated ad service puts on screen, drawn into the 2D layer over
// everything the game drew: banner strips and medium rectangles at their
// anchors, and the one full-screen ad (interstitial, rewarded video, or the
// second network's interstitial) with its close box. The same geometry
// answers the player's taps, so what is drawn is what can be pressed.
//
// Sizes are the networks' density-independent pixels; one of them is
// screen height / 400 window pixels (never less than one), roughly what a
// phone held sideways gives.
#include <vector>

#include "platform/ads/backend/SimulatedAdService.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/UiLayout.h"

namespace hc {

// Window pixels per density-independent pixel on a screen of that size.
float AdDensity(Vec2 screen);

// Where a banner view of `size` sits at `position` on `screen` (window pixels).
Rect2D PlaceBanner(mainads::AdSize size, mainads::AdPosition position, Vec2 screen);

struct FullscreenLayout {
  Rect2D card;    // the ad's own area
  Rect2D action;  // the call-to-action button: a tap leaves the app
  Rect2D close;   // the close box, live once the close delay has passed
};
FullscreenLayout PlaceFullscreen(Vec2 screen);

// Paints the service's banners and full-screen ad into `layer`.
void PaintAdPresentations(const SimulatedAdService& service, DrawList2D& layer, Vec2 screen);

// A tap at `p` (window pixels): on the full-screen ad's close box closes it,
// on its action button or a banner counts as a click. True when an ad took the
// tap (a full-screen ad takes every tap while it is up).
bool TapAdPresentations(SimulatedAdService& service, Vec2 p, Vec2 screen);
// Whether what the service shows covers `p`: anywhere while a full-screen ad
// is up, else on a banner or rectangle. The game's UI takes no pointer there.
bool AdPresentationsCover(const SimulatedAdService& service, Vec2 p, Vec2 screen);

}  // namespace hc
