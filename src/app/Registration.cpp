#include "app/Registration.h"

#include <memory>

#include "app/AdsCommands.h"
#include "app/Spinner.h"
#include "ads/AdsTypes.h"
#include "platform/ads/AdsSystem.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/device/DeviceServices.h"
#include "platform/paths/PathsTypes.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"

namespace hc {

void InstallSubsystems(AppHooks& hooks) {
  hooks.registerTypes.push_back([] {
    auto& r = TypeRegistry::Global();
    r.Add<Spinner>();
    RegisterPhysicsTypes(r);
    RegisterPathsTypes(r);
    RegisterAnimationTypes(r);
    RegisterTweenTypes(r);
  });
  // Systems sign components up in their enable hooks, so they must exist
  // before the first scene loads.
  hooks.installSystems.push_back([](Engine& engine, const AppOptions&) {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    // After physics, so root motion handed to a body counts in the next step.
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<TweenSystem>());
  });
  // Device services and ads: the manager asks the device for its toast.
  hooks.registerTypes.push_back([] {
    RegisterAdsTypes(TypeRegistry::Global());
    RegisterDeviceAndAdCommands();
  });
  hooks.installSystems.push_back([](Engine& engine, const AppOptions& options) {
    engine.AddSystem(CreateDeviceServices(options.headless, LoadDeviceConfig()));
    engine.AddSystem(std::make_unique<AdsSystem>(LoadAdServiceConfig(options.adsConfig)));
  });
}

}  // namespace hc
