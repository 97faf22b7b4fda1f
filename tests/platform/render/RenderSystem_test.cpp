/*
 * Tests the render system from the side of the scene: cameras, lights, mesh renderers and particle
 * emitters are set up as components, and the checks look at what comes out. Most tests use the
 * RenderScene fixture, whose headless system gathers a frame without drawing it, so the frame can
 * be read through LastFrame after engine.Frame has run. The last two create their system through
 * CreateRenderSystem, one to see it fall back when there is no video driver, the other to follow a
 * scene all the way to a screenshot file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderTypes.h"

namespace hc {
namespace {

// Gives each test a fresh engine with an 800x600 headless render system. The engine owns that
// system; render is only a pointer to it and is good for as long as the engine lives.
class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is global and this runs before each test, so the call has to bear being
    // repeated.
    RegisterRenderTypes(TypeRegistry::Global());
    RenderConfig config;
    config.mode = RenderMode::Headless;
    config.width = 800;
    config.height = 600;
    render = engine.AddSystem(std::make_unique<NullRenderSystem>(config));
  }
  // The default tag makes the new camera a candidate for Camera::Main; a test that wants a plain
  // camera passes another tag.
  Camera* AddCamera(std::string name, Vec3 position, std::string tag = "MainCamera") {
    SceneObject* o = engine.CreateObject(std::move(name));
    o->tag = std::move(tag);
    o->SetPosition(position);
    return o->AddComponent<Camera>();
  }
  Engine engine;
  NullRenderSystem* render = nullptr;
};

TEST_F(RenderScene, WorldToScreenPointMeasuresPixelsFromTheBottomLeft) {
  Camera* cam = AddCamera("Eye", Vec3(0));
  // With 90 degrees from bottom to top, half the height seen at distance d is d itself. At
  // distance 10 the point y = 10 is on the top edge and y = -5 is halfway down from the center, at
  // 150 pixels.
  cam->fieldOfView = 90;
  const float aspect = 800.0f / 600.0f;
  struct Case {
    const char* what;
    bool ortho;
    Vec3 world;
    Vec3 screen;
  } cases[] = {
      {"straight ahead", false, {0, 0, 10}, {400, 300, 10}},
      {"top edge", false, {0, 10, 10}, {400, 600, 10}},
      {"right edge is the camera's +X", false, {10 * aspect, 0, 10}, {800, 300, 10}},
      {"left and low", false, {-5 * aspect, -5, 10}, {200, 150, 10}},
      {"orthographic ignores distance", true, {2.5f, 0, 40}, {400 + 2.5f / (5 * aspect) * 400, 300, 40}},
  };
  for (const Case& c : cases) {
    // One camera serves all the cases. In the orthographic one half the height is 5 units and half
    // the width about 6.67, so x = 2.5 lands 150 pixels right of the center, at 550, however far
    // away it is.
    cam->orthographic = c.ortho;
    Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.5f) << c.what;
    EXPECT_NEAR(s.y, c.screen.y, 0.5f) << c.what;
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f) << c.what;
  }
  // The last case left the camera orthographic, so it is set back first.
  cam->orthographic = false;
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0) << "behind the camera";

  // Turned to look along +X, a point there is dead center; a render target's
  // size, not the screen's, measures the picture.
  cam->Owner().SetEulerAngles({0, 90, 0});
  auto target = std::make_shared<Texture>();
  target->renderTarget = true;
  target->width = 100;
  target->height = 50;
  cam->targetTexture = target;
  // The center is now (50, 25), half the target's 100x50, and no longer (400, 300).
  Vec3 s = cam->WorldToScreenPoint({7, 0, 0});
  EXPECT_NEAR(s.x, 50, 0.5f);
  EXPECT_NEAR(s.y, 25, 0.5f);
}

TEST_F(RenderScene, MainCameraIsTheEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  // Neither of these two counts: the first is enabled but has another tag, the second has the tag
  // but is turned off.
  AddCamera("Minimap", Vec3(0, 20, 0), "Untagged");
  Camera* off = AddCamera("Off", Vec3(0));
  off->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* main = AddCamera("Main", Vec3(0));
  EXPECT_EQ(Camera::Main(), main);
  // The component itself is still enabled here; an inactive object is enough to rule its camera
  // out.
  main->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderScene, FrameGathersWhatIsShownInDrawingOrder) {
  // Created first but with the higher depth, so the frame has to sort by depth and not by the
  // order of creation. Early has no main tag and is drawn all the same.
  Camera* late = AddCamera("Late", Vec3(0));
  late->depth = 5;
  Camera* early = AddCamera("Early", Vec3(1, 0, 0), "Untagged");
  early->depth = -1;
  early->clearFlags = ClearMode::SolidColor;

  SceneObject* sun = engine.CreateObject("Sun");
  sun->SetEulerAngles({90, 0, 0});  // facing straight down
  sun->AddComponent<Light>()->intensity = 2;

  SceneObject* box = engine.CreateObject("Box");
  box->SetPosition({0, 0, 5});
  box->layer = 4;
  box->AddComponent<MeshRenderer>()->color = Color{1, 0, 0, 1};
  // This one has its component turned off and the next one its whole object. Neither may reach the
  // item list, which leaves only the box.
  engine.CreateObject("Hidden")->AddComponent<MeshRenderer>()->SetEnabled(false);
  SceneObject* gone = engine.CreateObject("Gone");
  gone->AddComponent<MeshRenderer>();
  gone->SetActive(false);

  // Put into the 2D list before the frame runs. The frame moves it to the presented list and
  // leaves an empty one for the next frame, as checked below.
  render->Frame2D().commands.push_back({});
  engine.Frame(1.0f / 60);

  const RenderFrame& f = render->LastFrame();
  // Asserted, because the lines after it index the views.
  ASSERT_EQ(f.views.size(), 2u);
  EXPECT_EQ(f.views[0].clear, ClearMode::SolidColor) << "lowest depth first";
  EXPECT_EQ(f.views[1].clear, ClearMode::Sky);
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].layer, 4);
  EXPECT_EQ(f.items[0].color, (Color{1, 0, 0, 1}));
  // Column 3 of the matrix holds the position.
  EXPECT_NEAR(f.items[0].model[3].z, 5, 1e-5f);
  ASSERT_TRUE(f.light.present);
  EXPECT_NEAR(f.light.direction.y, -1, 1e-4f);
  EXPECT_EQ(f.light.intensity, 2);
  EXPECT_EQ(render->Presented2D().commands.size(), 1u) << "the shown layer is kept";
  EXPECT_TRUE(render->Frame2D().commands.empty()) << "the next frame starts empty";
  std::string error;
  EXPECT_FALSE(render->Screenshot("never.png", &error));
  EXPECT_NE(error.find("headless"), std::string::npos);
}

// The gathering keeps the matrix of what did not move from frame to frame;
// every change of what is drawn where must still reach the frame.
TEST_F(RenderScene, KeptMatricesFollowEveryMoveOfWhatIsDrawn) {
  // Created first, so it is item 0 while both renderers are enabled. It never moves, which makes
  // it the one whose matrix can be kept.
  SceneObject* still = engine.CreateObject("Still");
  still->SetPosition({10, 0, 0});
  MeshRenderer* stillRenderer = still->AddComponent<MeshRenderer>();
  SceneObject* body = engine.CreateObject("Body");
  SceneObject* part = engine.CreateObject("Part", body);
  // The part has a renderer and the body has none, so the part's matrix has to follow changes made
  // to its parent.
  part->SetLocalPosition({0, 1, 0});
  part->AddComponent<MeshRenderer>();
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<Vec3> drawn;  // each item's place, in order
  };
  // The steps build on each other, so their order matters. A drawn pose takes the place of the
  // body's position for drawing only: with (3, 0, 0) the part shows at (3, 1, 0), and once the
  // pose is cleared it returns to (2, 1, 0), from the position set earlier. When the first item
  // leaves, the part moves from index 1 to 0, where a matrix kept by index alone would still say
  // (10, 0, 0).
  const Step steps[] = {
      {"first frame", [] {}, {{10, 0, 0}, {0, 1, 0}}},
      {"nothing moved", [] {}, {{10, 0, 0}, {0, 1, 0}}},
      {"the parent moved", [&] { body->SetPosition({2, 0, 0}); }, {{10, 0, 0}, {2, 1, 0}}},
      {"a drawn pose came", [&] { body->SetDrawnPose({3, 0, 0}, Quat(1, 0, 0, 0)); }, {{10, 0, 0}, {3, 1, 0}}},
      {"the drawn pose moved", [&] { body->SetDrawnPose({4, 0, 0}, Quat(1, 0, 0, 0)); }, {{10, 0, 0}, {4, 1, 0}}},
      {"the drawn pose went", [&] { body->ClearDrawnPose(); }, {{10, 0, 0}, {2, 1, 0}}},
      {"the first item left", [&] { stillRenderer->SetEnabled(false); }, {{2, 1, 0}}},
      {"and came back", [&] { stillRenderer->SetEnabled(true); }, {{10, 0, 0}, {2, 1, 0}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    engine.Frame(1.0f / 60);
    const RenderFrame& f = render->LastFrame();
    // Checked before the loop, which indexes step.drawn by the frame's own count.
    ASSERT_EQ(f.items.size(), step.drawn.size());
    for (size_t i = 0; i < f.items.size(); ++i)
      EXPECT_LT(glm::length(Vec3(f.items[i].model[3]) - step.drawn[i]), 1e-5f) << "item " << i;
  }
}

TEST_F(RenderScene, SceneDataNamesShapesAndClearModes) {
  SceneObject* o = engine.CreateObject("Thing");
  auto* m = o->AddComponent<MeshRenderer>();
  // SetField gives back an empty string when it worked and a message when it did not.
  EXPECT_EQ(SetField(*m, "mesh", Value("RoundedBox")), "");
  EXPECT_EQ(m->mesh, PrimitiveShape::RoundedBox);
  // The message has to quote the bad name, so that whoever wrote the scene data can find it.
  EXPECT_NE(SetField(*m, "mesh", Value("Bxo")).find("unknown mesh 'Bxo'"), std::string::npos);
  EXPECT_EQ(m->mesh, PrimitiveShape::RoundedBox) << "a bad name leaves the field alone";
  auto* c = o->AddComponent<Camera>();
  EXPECT_EQ(SetField(*c, "clearFlags", Value("DepthOnly")), "");
  EXPECT_EQ(c->clearFlags, ClearMode::DepthOnly);
  EXPECT_NE(SetField(*c, "clearFlags", Value("Skye")), "");
}

TEST_F(RenderScene, SparklesFollowGameTimeAndTheirOwnSeed) {
  // Each call makes its own object and emitter and advances it in fixed steps of 0.02 seconds. One
  // second is 50 steps, and at 10 a second that gives about 10 particles, none of them old enough
  // to fade.
  auto run = [&](int seed, float seconds) {
    SceneObject* key = engine.CreateObject("Key");
    auto* e = key->AddComponent<ParticleEmitter>();
    e->seed = seed;
    e->rate = 10;
    e->lifetime = 5;
    for (int i = 0; i < int(seconds * 50); ++i) e->Simulate(0.02f);
    std::vector<ParticlePoint> points;
    e->AppendPoints(points);
    return std::make_pair(e, points);
  };
  auto [a, pa] = run(7, 1);
  auto [b, pb] = run(7, 1);
  // One more or less is allowed, because 50 float steps need not add up to exactly one second.
  EXPECT_NEAR(a->ParticleCount(), 10, 1);
  ASSERT_EQ(pa.size(), pb.size());
  EXPECT_EQ(pa.back().position, pb.back().position) << "same seed, same sparkle";

  // A step of zero may neither add nor age anything.
  a->Simulate(0);
  EXPECT_EQ(a->ParticleCount(), int(pa.size())) << "paused time stands still";
  // Stopped first, or the emitter would go on making new particles during the 6 seconds. Those are
  // longer than the lifetime of 5, so the old ones are gone.
  a->Stop();
  a->Simulate(6);
  EXPECT_EQ(a->ParticleCount(), 0) << "all faded";
  a->maxParticles = 3;
  // Ten are asked for but the limit is 3. A stopped emitter still takes a direct Emit.
  a->Emit(10);
  EXPECT_EQ(a->ParticleCount(), 3);
}

TEST_F(RenderScene, TextureAssetsComeFromPngOrRenderTargetDescriptions) {
  auto root = std::filesystem::temp_directory_path() / "hc_render_textures";
  std::filesystem::create_directories(root / "textures");
  Texture img;
  img.width = 2;
  img.height = 1;
  img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  ASSERT_TRUE(WritePng(root / "textures" / "Rug.png", img, nullptr));
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is loaded.
  std::ofstream(root / "textures" / "MiniMap.json") << R"({"renderTarget": true, "width": 128, "height": 64})";
  std::ofstream(root / "textures" / "Huge.json") << R"({"renderTarget": true, "width": 100000, "height": 64})";
  // The root and the cache are shared by the whole process. The old root is put back at the end,
  // and the cache is cleared on both sides so that no texture crosses from one root to the other.
  auto oldRoot = Assets::Root();
  Assets::SetRoot(root);
  Assets::ClearCache();

  std::string error;
  // The name has no extension and is written with a capital T, though the folder on disk is
  // textures.
  auto rug = Assets::Load<Texture>("Textures/Rug", &error);
  ASSERT_TRUE(rug) << error;
  // PNG loses nothing, so the red and the blue pixel come back byte for byte.
  EXPECT_EQ(rug->rgba, img.rgba);
  auto map = Assets::Load<Texture>("Textures/MiniMap", &error);
  ASSERT_TRUE(map) << error;
  EXPECT_TRUE(map->renderTarget);
  EXPECT_EQ(map->width, 128);
  // Loading again must give the same object: a second copy would stay blank while the camera draws
  // into the first.
  EXPECT_EQ(Assets::Load<Texture>("Textures/MiniMap").get(), map.get()) << "one texture shared by camera and UI";
  // A width of 100000 is refused, and the message has to name the field at fault.
  EXPECT_FALSE(Assets::Load<Texture>("Textures/Huge", &error));
  EXPECT_NE(error.find("width"), std::string::npos) << error;
  EXPECT_FALSE(Assets::Load<Texture>("Textures/Missing", &error));
  EXPECT_FALSE(Assets::Load<Texture>("Textures/../../etc/passwd", &error)) << "never leaves the asset root";

  Assets::SetRoot(oldRoot);
  Assets::ClearCache();
  std::filesystem::remove_all(root);
}

// Without a usable video driver the game goes on without a picture, and
// says so once.
TEST(RenderFallback, NoVideoDriverGivesTheHeadlessTwinAndOneError) {
  // Copied into a string before setenv, which may make the pointer from getenv useless. An empty
  // string here means there is nothing to put back.
  std::string saved = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  // Leaves only the entries made by the creation below to be counted.
  Log::Clear();
  RenderConfig config;
  config.mode = RenderMode::Window;
  std::string error;
  auto system = CreateRenderSystem(config, &error);
  // Restored before the first assert, because a failing assert leaves the test at once.
  if (saved.empty()) unsetenv("SDL_VIDEODRIVER");
  else setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  ASSERT_TRUE(system);
  EXPECT_TRUE(system->IsHeadless());
  EXPECT_FALSE(error.empty());
  int errors = 0;
  for (const LogEntry& e : Log::Entries())
    if (e.level == LogLevel::Error && e.line.starts_with("Rendering: ")) ++errors;
  EXPECT_EQ(errors, 1);
}

// The whole path a player's picture takes: scene components, the GL backend
// offscreen, a screenshot file.
TEST(RenderOffscreen, ScreenshotShowsTheSceneThroughComponents) {
  Engine engine;
  RenderConfig config;
  config.mode = RenderMode::Offscreen;
  config.width = 160;
  config.height = 120;
  config.drainEvents = true;
  std::string error;
  auto system = CreateRenderSystem(config, &error);
  // CreateRenderSystem can fall back to a headless system, which has no picture to save, so the
  // test stops here in that case.
  ASSERT_FALSE(system->IsHeadless()) << error;
  RenderSystem* render = engine.AddSystem(std::move(system));

  SceneObject* eye = engine.CreateObject("Eye");
  eye->tag = "MainCamera";
  // At the same height as the box and looking along +Z, so the box lands in the middle of the
  // picture.
  eye->SetPosition({0, 1, -4});
  eye->AddComponent<Camera>();
  SceneObject* box = engine.CreateObject("Box");
  box->SetPosition({0, 1, 0});
  box->AddComponent<MeshRenderer>()->color = Color{0.9f, 0.1f, 0.1f, 1};
  SceneObject* sun = engine.CreateObject("Sun");
  sun->SetEulerAngles({50, 30, 0});
  sun->AddComponent<Light>();
  // The UI keeps its own list; the render system draws it over the scene.
  DrawList2D ui;
  // One triangle, the upper right half of a 10x10 square. The pixel checked later, x = 8 in row 1,
  // lies inside it.
  ui.vertices = {{0, 0, 0, 0, PackRgba(0, 1, 0, 1)}, {10, 0, 1, 0, PackRgba(0, 1, 0, 1)}, {10, 10, 1, 1, PackRgba(0, 1, 0, 1)}};
  ui.indices = {0, 1, 2};
  ui.commands.push_back({nullptr, 0, 3});
  // The system fetches the list through this function when it draws, so ui must still exist
  // whenever a frame runs.
  render->SetLayer2DSource([&] { return &ui; });
  engine.Frame(1.0f / 60);

  auto file = std::filesystem::temp_directory_path() / "hc_render_shot.png";
  // Comes after engine.Frame, since there is no picture to save before one has been drawn.
  ASSERT_TRUE(render->Screenshot(file.string(), &error)) << error;
  Texture shot;
  ASSERT_TRUE(LoadPng(file, shot, &error)) << error;
  std::filesystem::remove(file);
  ASSERT_EQ(shot.width, render->PixelWidth());
  // Row times width plus column, times 4 bytes a pixel. At 160x120 the middle is (60 * 160 + 80) *
  // 4 = 38720.
  const uint8_t* center = &shot.rgba[(size_t(shot.height / 2) * shot.width + shot.width / 2) * 4];
  EXPECT_GT(center[0], 2 * center[1]) << "red box in the middle";
  const uint8_t* top = &shot.rgba[(size_t(1) * shot.width + shot.width / 2) * 4];
  EXPECT_GT(top[2], top[0]) << "blue sky above";
  const uint8_t* corner = &shot.rgba[(size_t(1) * shot.width + 8) * 4];
  EXPECT_EQ(corner[1], 255) << "the UI's layer on top";
  EXPECT_EQ(corner[0], 0);
  // The camera's own arithmetic has to agree with the drawn picture: the box's center is expected
  // at the middle, within a pixel.
  Vec3 p = Camera::Main()->WorldToScreenPoint(box->Position());
  EXPECT_NEAR(p.x, shot.width / 2.0f, 1);
  EXPECT_NEAR(p.y, shot.height / 2.0f, 1);
}

}  // namespace
}  // namespace hc
