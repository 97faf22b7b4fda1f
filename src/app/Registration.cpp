#include "app/Registration.h"

#include <memory>

#include "app/Scenario.h"
#include "app/Spinner.h"
#include "cameras/CameraTypes.h"
#include "cat/CatTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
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
    RegisterInputTypes(r);
    RegisterAudioTypes(r);
    RegisterCatTypes(r);
    RegisterCameraTypes(r);
    // Scenario lines "input ..." go to the scripted twin as they stand.
    ScenarioCommands::Global().Register("input", 2, -1, [](const ScenarioCommand& c, bool) {
      InputSystem* in = InputSystem::Current();
      if (!in) return StepResult::Failed("an input system", "none");
      std::string line;
      for (size_t i = 1; i < c.words.size(); ++i) line += (i > 1 ? " \"" : "\"") + c.words[i] + "\"";
      std::string error = in->Command(line);
      return error.empty() ? StepResult::Ok() : StepResult::Failed("a valid input line", error);
    });
  });
  // Systems sign components up in their enable hooks, so they must exist
  // before the first scene loads.
  hooks.installSystems.push_back([](Engine& engine, const AppOptions& options) {
    engine.AddSystem(CreateInputSystem(options.headless));
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    // After physics, so root motion handed to a body counts in the next step.
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    engine.AddSystem(CreateAudioSystem(options.headless));
  });
}

}  // namespace hc
