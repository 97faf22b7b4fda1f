#include "app/Install.h"

#include <memory>

#include "ads/AdsTypes.h"
#include "app/AppTypes.h"
#include "cameras/CameraTypes.h"
#include "cat/CatTypes.h"
#include "frontend/FrontendTypes.h"
#include "level/LevelTypes.h"
#include "platform/ads/AdsSystem.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/device/ToastPresenter.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/markers/MarkersTypes.h"
#include "platform/paths/PathsTypes.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/rig/RigTypes.h"
#include "platform/scene/SceneData.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "progress/ProgressTypes.h"
#include "replay/ReplayTypes.h"
#include "tasks/TasksTypes.h"

namespace hc {

void RegisterAllTypes() {
  auto& r = TypeRegistry::Global();
  // The engine layer first, then the game folders; each owns its list.
  RegisterRenderTypes(r);
  RegisterPhysicsTypes(r);
  RegisterPathsTypes(r);
  RegisterAnimationTypes(r);
  RegisterTweenTypes(r);
  RegisterInputTypes(r);
  RegisterUiTypes(r);
  RegisterAudioTypes(r);
  RegisterRigTypes(r);
  RegisterMarkersTypes(r);
  RegisterProgressTypes(r);
  RegisterLevelTypes(r);
  RegisterTasksTypes(r);
  RegisterCatTypes(r);
  RegisterCameraTypes(r);
  RegisterFrontendTypes(r);
  RegisterAdsTypes(r);
  RegisterAppTypes(r);
  RegisterReplayTypes(r);
  RegisterSceneLoaders();
}

void InstallSystems(Engine& engine, const SystemsConfig& config) {
  // The window first: the input backend reads its size and events.
  RenderConfig rc;
  rc.mode = !config.headless ? RenderMode::Window : config.offscreen ? RenderMode::Offscreen : RenderMode::Headless;
  if (config.headless) {
    rc.width = config.width;
    rc.height = config.height;
  } else {
    rc.width = config.windowWidth;
    rc.height = config.windowHeight;
  }
  auto* render = engine.AddSystem(CreateRenderSystem(rc));
  // Input comes next: everything else reads it.
  auto* input = engine.AddSystem(CreateInputSystem(config.headless));
  input->SetScreenSize(render->ScreenWidth(), render->ScreenHeight());
  auto* ui = engine.AddSystem(std::make_unique<UiSystem>());
  // The UI's own layer is drawn over the 3D picture each frame.
  render->SetLayer2DSource([]() -> const DrawList2D* {
    UiSystem* ui = UiSystem::Current();
    if (!ui) return nullptr;
    // Ads and the toast go over everything the game drew, the toast on top.
    if (AdsSystem* ads = AdsSystem::Current()) ads->Paint(ui->GuiLayer(), ui->ScreenSize(), ui->OverlayDim());
    if (DeviceServices* device = DeviceServices::Current()) PaintToast(*device, ui->GuiLayer(), ui->ScreenSize());
    // Headless nothing draws it: it is painted only if a test asks to see it.
    return ui->PaintsWhenAsked() ? nullptr : &ui->DrawList();
  });
  auto* audio = engine.AddSystem(CreateAudioSystem(config.headless));
  // Sounds in the world are heard from the main camera; everything ducks
  // while a full-screen ad is up.
  // The main camera is looked up by tag over the whole scene: kept, and
  // found again only once it is gone or switched off.
  audio->SetListenerProbe([main = Ref<Camera>()](Listener& l) mutable {
    Camera* cam = main.Get();
    if (!cam || !cam->IsEnabled() || !cam->Owner().CompareTag("MainCamera")) main = cam = Camera::Main();
    if (!cam) return false;
    l.position = cam->Owner().Position();
    l.right = cam->Owner().Right();
    return true;
  });
  audio->SetDuckProbe([] {
    AdsSystem* ads = AdsSystem::Current();
    return ads && ads->FullscreenShown().has_value();
  });
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  // After physics, so root motion handed to a body counts in the next step.
  engine.AddSystem(std::make_unique<AnimationSystem>());
  engine.AddSystem(std::make_unique<TweenSystem>());
  // Device services and ads: the ad manager asks the device for its toast.
  engine.AddSystem(CreateDeviceServices(config.headless, config.device ? *config.device : LoadDeviceConfig()));
  engine.AddSystem(std::make_unique<AdsSystem>(config.ads ? *config.ads : LoadAdServiceConfig(config.adsConfig)));
  // A shown ad takes the pointer: taps on it never reach the game's buttons.
  ui->SetOverlay([](Vec2 p) {
    AdsSystem* ads = AdsSystem::Current();
    UiSystem* ui = UiSystem::Current();
    return ads && ui && ads->Covers(p, ui->ScreenSize());
  });
  // A banner keeps its strip of the window: the UI is laid out in the rest.
  ui->SetReservedEdges([](Vec2 screen) {
    AdsSystem* ads = AdsSystem::Current();
    return ads ? ads->BannerEdges(screen) : Vec2(0);
  });
  // A full-screen ad answers Escape and the gamepad's east button before the game sees them.
  input->SetTaker([](InputState& state) {
    if (AdsSystem* ads = AdsSystem::Current()) ads->TakeBackPresses(state);
  });
}

}  // namespace hc
