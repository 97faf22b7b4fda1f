#pragma once
// The ads subsystem in the frame loop: it owns the simulated ad service, moves
// the service's clock each frame and then runs, on the main thread, whatever
// SDK users handed over from the service's thread.
//
// The same system serves the window and headless runs: the service is the
// headless twin of the real networks already, and what it presents is drawn
// only when a renderer is there to take it.
#include <memory>

#include "platform/ads/AdServiceConfig.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/core/System.h"

namespace hc {

class AdsSystem : public System {
 public:
  explicit AdsSystem(AdServiceConfig config);
  ~AdsSystem() override;
  static AdsSystem* Current();
  SimulatedAdService& Service() { return *service_; }

  void OnInput() override;

 private:
  std::unique_ptr<SimulatedAdService> service_;
};

}  // namespace hc
