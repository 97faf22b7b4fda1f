// Markers through a real frame loop and the real UI layer.
#include "platform/core/Math.h"
#include "platform/markers/OffscreenMarker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace hc {
namespace {

// The camera stays at the origin looking along +z, so a target at z = 5 is in view and one at z =
// -5 is behind it. The marker finds the camera by its MainCamera tag and is a component of the
// very object it points to.
class OffscreenMarkerTest : public ::testing::Test {
 protected:
  OffscreenMarkerTest() {
    Log::SetEcho(false);
    ui = engine.AddSystem(std::make_unique<UiSystem>());
    cam = engine.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    target = engine.CreateObject("key");
    marker = target->AddComponent<OffscreenMarker>();
  }
  void Frame() { engine.Frame(0.02f); }
  // The arrow of the last marker drawn: its tip and the middle of its base, layer pixels.
  std::pair<Vec2, Vec2> Arrow() const {
    const DrawList2D& l = ui->DrawList();
    // back() needs at least one command, so a caller first asserts that the marker is showing. The
    // command's first three indices are the tip and then the two corners of the base.
    const DrawCommand2D& c = l.commands.back();
    auto at = [&](uint32_t i) { const Vertex2D& v = l.vertices[l.indices[c.firstIndex + i]]; return Vec2(v.x, v.y); };
    return {at(0), (at(1) + at(2)) * 0.5f};
  }

  Engine engine;
  UiSystem* ui = nullptr;
  SceneObject* cam = nullptr;
  SceneObject* target = nullptr;
  OffscreenMarker* marker = nullptr;
};

TEST_F(OffscreenMarkerTest, ShowsOnlyWhileItsObjectIsOutOfView) {
  target->SetPosition({0, 0, 5});
  Frame();
  EXPECT_FALSE(marker->IsShowing());
  EXPECT_TRUE(ui->DrawList().commands.empty()) << "nothing drawn for an object in view";

  target->SetPosition({0, 0, -5});
  Frame();
  EXPECT_TRUE(marker->IsShowing());
  EXPECT_EQ(marker->Placement().edge, ScreenEdge::Bottom);
  EXPECT_FALSE(ui->DrawList().commands.empty());

  // The camera turns round to face it: the marker goes.
  cam->SetEulerAngles({0, 180, 0});
  // Half a turn about y puts the target at z = -5 straight ahead, though it has not moved itself.
  Frame();
  EXPECT_FALSE(marker->IsShowing());
}

TEST_F(OffscreenMarkerTest, StepsAsideWhileTheUiCoversItsSpot) {
  target->SetPosition({0, 0, -5});  // behind: the marker sits at the bottom edge
  bool covered = true;              // a full-screen panel or ad
  // The overlay test ignores the point it is given and so covers every spot. It captures the flag
  // by reference, which lets the test uncover the screen later without setting a new overlay.
  ui->SetOverlay([&](Vec2) { return covered; });
  Frame();
  EXPECT_FALSE(marker->IsShowing());
  EXPECT_TRUE(ui->DrawList().commands.empty());

  covered = false;
  Frame();
  EXPECT_TRUE(marker->IsShowing());
  EXPECT_FALSE(ui->DrawList().commands.empty());
}

// A line of text across the foot of the HUD, where a target straight behind
// would put its marker: the marker slides along the edge clear of it rather
// than go missing, and an empty label takes no room.
TEST_F(OffscreenMarkerTest, SlidesRoundWhatTheHudDrawsOnTheEdge) {
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* hint = engine.CreateObject("KeysHint", canvas);
  auto* rect = hint->AddComponent<UiRect>();
  rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.5f, 1);
  rect->size = Vec2(1100, 44);
  auto* text = hint->AddComponent<UiText>();
  text->text = "Space jump";
  target->SetPosition({0, 0, -5});
  Frame();
  Frame();
  ASSERT_TRUE(marker->IsShowing());
  EXPECT_FALSE(ui->IsOverDrawnUi(marker->DrawnBox()));
  EXPECT_EQ(marker->Placement().edge, ScreenEdge::Bottom);
  EXPECT_GT(std::abs(marker->Placement().position.x - 960), 550.0f) << "beside the line, not on it";

  text->text.clear();
  Frame();
  Frame();
  ASSERT_TRUE(marker->IsShowing());
  EXPECT_NEAR(marker->Placement().position.x, 960, 1);
}

// Two targets the same way round: their markers line up along the edge.
TEST_F(OffscreenMarkerTest, MarkersPointingTheSameWayLineUpInsteadOfPilingUp) {
  SceneObject* other = engine.CreateObject("trash");
  auto* second = other->AddComponent<OffscreenMarker>();
  target->SetPosition({0, 0, -5});
  other->SetPosition({0, 0, -6});
  Frame();
  ASSERT_TRUE(marker->IsShowing() && second->IsShowing());
  const Rect2D a = marker->DrawnBox(), b = second->DrawnBox();
  const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  EXPECT_TRUE(apart) << a.x << "," << a.y << " and " << b.x << "," << b.y;
  EXPECT_EQ(second->Placement().edge, ScreenEdge::Bottom);
}

TEST_F(OffscreenMarkerTest, ArrowPointsTowardTheObjectInTheLayer) {
  struct Case {
    Vec3 at;
    ScreenEdge edge;
    Vec2 pointing;  // layer pixels, y down
  } cases[] = {
      {{20, 0, 5}, ScreenEdge::Right, {1, 0}},
      {{-20, 0, 5}, ScreenEdge::Left, {-1, 0}},
      {{0, 20, 5}, ScreenEdge::Top, {0, -1}},
      {{0, -20, 5}, ScreenEdge::Bottom, {0, 1}},
      {{3, 0, -5}, ScreenEdge::Right, {1, 0}},  // behind, to the right
  };
  // World y points up but layer y points down, so an object above the view at (0, 20, 5) belongs
  // to the Top edge and its arrow must read (0, -1).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << " " << c.at.y << " " << c.at.z);
    target->SetPosition(c.at);
    Frame();
    ASSERT_TRUE(marker->IsShowing());
    EXPECT_EQ(marker->Placement().edge, c.edge);
    auto [tip, base] = Arrow();
    // Taking the direction from the middle of the base to the tip makes the check independent of
    // the arrow's size.
    Vec2 way = glm::normalize(tip - base);
    EXPECT_NEAR(way.x, c.pointing.x, 1e-4f);
    EXPECT_NEAR(way.y, c.pointing.y, 1e-4f);
    Vec2 screen = ui->ScreenSize();
    // The tip is the part nearest the edge the arrow points at, so it would be the first to leave
    // the screen.
    EXPECT_TRUE(tip.x >= 0 && tip.y >= 0 && tip.x <= screen.x && tip.y <= screen.y) << "the whole arrow stays on screen";
  }
}

TEST_F(OffscreenMarkerTest, HiddenByItsFlagOrByDisablingIt) {
  target->SetPosition({0, 0, -5});
  Frame();
  ASSERT_TRUE(marker->IsShowing());

  marker->visible = false;
  Frame();
  EXPECT_FALSE(marker->IsShowing());
  EXPECT_TRUE(ui->DrawList().commands.empty());

  // The flag is restored first, so in the next frame only the disabled component keeps the marker
  // hidden.
  marker->visible = true;
  marker->SetEnabled(false);
  EXPECT_FALSE(marker->IsShowing()) << "at once, not only from the next frame";
  Frame();
  EXPECT_FALSE(marker->IsShowing());
  EXPECT_TRUE(ui->DrawList().commands.empty());

  marker->SetEnabled(true);
  Frame();
  EXPECT_TRUE(marker->IsShowing());
}

TEST_F(OffscreenMarkerTest, NoMainCameraNoMarker) {
  cam->tag = "Untagged";
  // Behind the camera is a place where the marker would normally show, so only the missing tag can
  // hide it.
  target->SetPosition({0, 0, -5});
  Frame();
  EXPECT_FALSE(marker->IsShowing());
}

}  // namespace
}  // namespace hc
