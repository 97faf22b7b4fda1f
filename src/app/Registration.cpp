#include "app/Registration.h"

#include <iostream>
#include <memory>

#include "app/ProgressCommands.h"
#include "app/Scenario.h"
#include "app/Spinner.h"
#include "level/LevelTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/markers/OffscreenMarker.h"
#include "platform/paths/PathsTypes.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/rig/OrbitRig.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "progress/SaveCommands.h"

namespace hc {
namespace {

// The headless screen: the UI's reference resolution, so layouts read 1:1.
constexpr int kHeadlessWidth = 1920;
constexpr int kHeadlessHeight = 1080;

std::string JoinWords(const ScenarioCommand& c) {
  std::string line;
  for (auto& w : c.words) line += (line.empty() ? "" : " ") + w;
  return line;
}

RenderSystem* CurrentRenderSystem() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetSystem<RenderSystem>() : nullptr;
}

bool WriteScreenshot(const std::string& file, std::string& why) {
  RenderSystem* render = CurrentRenderSystem();
  if (!render || render->IsHeadless()) {
    why = "nothing is drawn in a headless run; add --offscreen";
    return false;
  }
  return render->Screenshot(file, &why);
}

void RegisterRenderCommands() {
  // screenshot FILE: a PNG of the last frame shown (needs --offscreen or a window).
  ScenarioCommands::Global().Register("screenshot", 1, 1, [](const ScenarioCommand& c, bool) {
    std::string why;
    return WriteScreenshot(c.words[1], why) ? StepResult::Ok() : StepResult::Failed("a screenshot in " + c.words[1], why);
  });
}

void RegisterInputAndUiCommands() {
  auto& cmds = ScenarioCommands::Global();
  using R = StepResult;
  // Input commands are handed to the scripted twin as written.
  auto toInput = [](const ScenarioCommand& c, bool) {
    InputSystem* input = InputSystem::Current();
    if (!input) return R::Failed("an input system", "none");
    std::string err = input->Command(JoinWords(c));
    return err.empty() ? R::Ok() : R::Failed(JoinWords(c), err);
  };
  cmds.Register("axis", 2, 2, toInput);
  cmds.Register("key", 2, 2, toInput);
  cmds.Register("button", 2, 2, toInput);
  cmds.Register("pointer", 1, 3, toInput);
  cmds.Register("press", 1, 1, [](const ScenarioCommand& c, bool) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    std::string why;
    auto t = ResolveTarget(c.words[1], why);
    if (!t) return R::Failed("a button at " + c.words[1], why);
    std::string err = ui->Press(*t->object);
    return err.empty() ? R::Ok() : R::Failed("a press on " + c.words[1], err);
  });
  cmds.Register("press-gui", 1, 1, [](const ScenarioCommand& c, bool) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    std::string err = ui->PressGui(c.words[1]);
    return err.empty() ? R::Ok() : R::Failed("a GUI button " + c.words[1], err);
  });
  // A toggle is switched the way a player does it: by clicking it.
  cmds.Register("toggle", 2, 2, [](const ScenarioCommand& c, bool) {
    if (c.words[2] != "on" && c.words[2] != "off") return R::Failed("on or off", c.words[2]);
    UiSystem* ui = UiSystem::Current();
    if (!ui) return R::Failed("a UI system", "none");
    std::string why;
    auto t = ResolveTarget(c.words[1], why);
    if (!t) return R::Failed("a toggle at " + c.words[1], why);
    auto* toggle = t->object->GetComponent<Toggle>();
    if (!toggle) return R::Failed("a toggle at " + c.words[1], "no Toggle there");
    bool want = c.words[2] == "on";
    if (toggle->IsOn() != want) {
      std::string err = ui->Press(*t->object);
      if (!err.empty()) return R::Failed("a click on " + c.words[1], err);
    }
    return toggle->IsOn() == want ? R::Ok() : R::Failed(c.words[2], toggle->IsOn() ? "on" : "off");
  });
}

}  // namespace

void InstallSubsystems(AppHooks& hooks) {
  hooks.registerTypes.push_back([] {
    auto& r = TypeRegistry::Global();
    r.Add<Spinner>();
    RegisterRenderTypes(r);
    RegisterPhysicsTypes(r);
    RegisterPathsTypes(r);
    RegisterAnimationTypes(r);
    RegisterTweenTypes(r);
    RegisterInputTypes(r);
    RegisterUiTypes(r);
    RegisterAudioTypes(r);
    RegisterProgressTypes();
    RegisterInputAndUiCommands();
    RegisterRenderCommands();
    r.Add<OrbitRig>();
    r.Add<OffscreenMarker>();
    RegisterProgressCommands();
    RegisterLevelTypes(r);
  });
  hooks.canOpenWindow = [](std::string& why) { return CanOpenWindow(why); };
  hooks.screenshot = [](const std::string& file, std::string& why) { return WriteScreenshot(file, why); };
  // The data directory and stored settings come first: scenes read both.
  hooks.startUp.push_back([](const AppOptions& o, std::string& error) { return StartStorage(o.dataDir, error); });
  hooks.tools["save"] = [](const AppOptions& o, const std::vector<std::string>& args) {
    return SaveCommand(args, o.dataDir, std::cout, std::cerr);
  };
  hooks.tools["prefs"] = [](const AppOptions& o, const std::vector<std::string>& args) {
    return PrefsCommand(args, o.dataDir, std::cout, std::cerr);
  };
  // Systems sign components up in their enable hooks, so they must exist
  // before the first scene loads. Input comes first: everything else reads it.
  hooks.installSystems.push_back([](Engine& engine, const AppOptions& options) {
    // The window first: the input backend reads its size and events.
    RenderConfig rc;
    rc.mode = !options.headless ? RenderMode::Window : options.offscreen ? RenderMode::Offscreen : RenderMode::Headless;
    if (options.headless) {
      rc.width = kHeadlessWidth;
      rc.height = kHeadlessHeight;
    }
    auto* render = engine.AddSystem(CreateRenderSystem(rc));
    auto* input = engine.AddSystem(CreateInputSystem(options.headless));
    input->SetScreenSize(render->ScreenWidth(), render->ScreenHeight());
    engine.AddSystem(std::make_unique<UiSystem>());
    // The UI's own layer is drawn over the 3D picture each frame.
    render->SetLayer2DSource([]() -> const DrawList2D* {
      UiSystem* ui = UiSystem::Current();
      return ui ? &ui->DrawList() : nullptr;
    });
    engine.AddSystem(CreateAudioSystem(options.headless));
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    // After physics, so root motion handed to a body counts in the next step.
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<TweenSystem>());
  });
}

}  // namespace hc
