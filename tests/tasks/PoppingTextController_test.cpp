/*
 * Checks that a score text appears on the HUD where a world object projects on screen, pops, and
 * is removed. The fixture registers the types and scene loaders, makes the tagged camera and the
 * Canvas, and only then calls Initialize, which fills the static template and canvas that later
 * calls use. Those statics outlive an engine, so one test replaces the engine to see which of them
 * is kept and which is found anew.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Engine.h"
#include "tasks/TasksTypes.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTypes.h"
#include "tasks/FloatingText.h"
#include "tasks/PoppingTextController.h"

namespace hc {
namespace {

// The packaged template on a HUD root and a main camera looking down +Z.
class PoppingText : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    auto& r = TypeRegistry::Global();
    RegisterUiTypes(r);
    RegisterRenderTypes(r);
    RegisterTasksTypes(r);
    RegisterSceneLoaders();
    SceneObject* eye = engine->CreateObject("Eye");
    eye->tag = "MainCamera";
    camera = eye->AddComponent<Camera>();
    hud = engine->CreateObject("Canvas");
    hud->AddComponent<Canvas>();
    PoppingTextController::Initialize();
  }

  // Optional so that a test can end one engine and begin another within its body.
  std::optional<Engine> engine{std::in_place};
  Camera* camera = nullptr;
  SceneObject* hud = nullptr;
};

TEST_F(PoppingText, PlacesTheTextAtTheProjectedPointAndRemovesItAfterThePop) {
  auto loaded = PoppingTextController::pointPoptext;
  ASSERT_TRUE(loaded);
  SceneObject* spot = engine->CreateObject("Vase");
  struct Case {
    Vec3 where;
  };
  // In view, and behind the camera: both are placed, no visibility test.
  for (const Case& c : {Case{{1, 2, 5}}, Case{{0, 0, -5}}}) {
    spot->SetPosition(c.where);
    SceneObject* copy = PoppingTextController::Createfloatingtext("+15", *spot);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), hud);
    const Vec3 screen = camera->WorldToScreenPoint(c.where);
    auto* rect = copy->GetComponent<UiRect>();
    EXPECT_EQ(rect->anchorMin, Vec2(0, 1));  // from the bottom-left corner ...
    EXPECT_FLOAT_EQ(rect->position.x, screen.x);
    // The rect's y runs down from its anchor while screen y runs up from the bottom, so a point
    // 100 up is stored as -100.
    EXPECT_FLOAT_EQ(rect->position.y, -screen.y);  // ... y up
    auto* text = copy->GetComponent<FloatingText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(copy->FindChild("PopUpText")->GetComponent<UiText>()->text, "+15");
    // The Ref turns false once the object is destroyed, where the raw pointer would dangle.
    Ref<SceneObject> alive(copy);
    // With a duration of 1 s this gives 10 frames: the text must live through 9 of them and be
    // gone after 12.
    const int frames = static_cast<int>(text->duration / 0.1f);
    for (int i = 0; i < frames - 1; ++i) engine->Frame(0.1f);
    EXPECT_TRUE(alive);
    for (int i = 0; i < 3; ++i) engine->Frame(0.1f);
    EXPECT_FALSE(alive);
  }
  // Loaded once: a later scene's Initialize keeps the template, finds its own HUD.
  engine.reset();
  // camera, hud and spot belonged to the engine just destroyed and must not be used from here on.
  engine.emplace();
  SceneObject* other = engine->CreateObject("Canvas");
  PoppingTextController::Initialize();
  EXPECT_EQ(PoppingTextController::pointPoptext, loaded);
  EXPECT_EQ(PoppingTextController::canvas.Get(), other);
}

TEST_F(PoppingText, WithoutAMainCameraNothingIsShownAndItIsSaidOnce) {
  // The Camera component stays, so the tag alone decides whether a main camera is found.
  camera->Owner().tag = "Untagged";
  SceneObject* spot = engine->CreateObject("Vase");
  EXPECT_EQ(PoppingTextController::Createfloatingtext("+5", *spot), nullptr);
  EXPECT_EQ(hud->ChildCount(), 0);
  EXPECT_EQ(Log::Count("PoppingTextController: no floating text without the template, the Canvas and a main camera"), 1);
}

}  // namespace
}  // namespace hc
