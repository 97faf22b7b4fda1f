#pragma once
// The ads subsystem in the frame loop: it owns the simulated ad service, moves
// the service's clock each frame and then runs, on the main thread, whatever
// SDK users handed over from the service's thread.
//
// The same system serves the window and headless runs: the service is the
// headless twin of the real networks already, and what it presents is drawn
// only when a renderer is there to take it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdServiceConfig.h"
#include "platform/core/MathTypes.h"
#include "platform/core/System.h"
#include "platform/input/InputState.h"
#include "platform/render/DrawList2D.h"

namespace hc {

class SimulatedAdService;

class AdsSystem : public System {
 public:
  explicit AdsSystem(AdServiceConfig config);
  ~AdsSystem() override;
  static AdsSystem* Current();
  SimulatedAdService& Service() { return *service_; }
  // What the service shows, for those outside the ads folder: how many
  // banner views are on screen, and the kind of the full-screen ad up (none
  // when there is none).
  std::size_t BannersShown() const;
  std::optional<AdKind> FullscreenShown() const;
  // Makes the service report an event (see SimulatedAdService::Report).
  std::string Report(const std::vector<std::string>& words);

  void OnInput() override;
  // Draws what the service shows into `layer` (window pixels); call it after
  // everything else was drawn, so the ads lie on top. `dim` (0..1): how much
  // a dialog's dimming darkens the screen, the banners included.
  void Paint(DrawList2D& layer, Vec2 screen, float dim = 0) const;
  // Whether a shown ad covers `p` (window pixels) on a screen of that size.
  bool Covers(Vec2 p, Vec2 screen) const;
  // The strips along the screen's top and bottom (x, y, pixels) that the
  // shown banners take, for the UI to keep free.
  Vec2 BannerEdges(Vec2 screen) const;
  // Run on the frame's input before anyone reads it: while a full-screen ad
  // is up, Escape and the gamepad's east button are its close box (honoured
  // once the close delay has passed, as the X is) and reach nothing under it.
  void TakeBackPresses(InputState& input);

 private:
  std::unique_ptr<SimulatedAdService> service_;
};

}  // namespace hc
