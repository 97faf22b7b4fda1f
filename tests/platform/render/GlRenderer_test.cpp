/*
 * Draws small scenes with the real GL renderer into an offscreen window and checks the colours of
 * chosen pixels. Each test fills a RenderFrame with views, items and light, hands it to the
 * fixture's Render, and gets the finished picture back as a Texture. World points are turned into
 * pixels with At, using the same view that drew them, while PixelAt reads a place counted from the
 * top left. Most checks compare colours with each other or with a loose limit, so small
 * differences between drivers do not matter.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "platform/core/Math.h"

namespace hc::test {
namespace {

DrawItem Item(PrimitiveShape shape, Vec3 position, Vec3 scale, Color color) {
  DrawItem d;
  d.shape = shape;
  // The scale applies first and the move after it, so the position is not stretched by the item's
  // size.
  d.model = glm::scale(glm::translate(Mat4(1), position), scale);
  d.color = color;
  return d;
}

// A red box on a grey floor, lit from the left and above: the shadow falls
// to the right of the box.
RenderFrame BoxOnFloor(float aspect) {
  RenderFrame f;
  f.views.push_back(OffscreenGl::LookingAt(Vec3(0, 2.5f, -6), Vec3(0, 0.5f, 0), aspect));
  // The floor is item 0 and the box item 1; the culling test below relies on that order.
  f.items.push_back(Item(PrimitiveShape::Plane, Vec3(0), Vec3(30, 1, 30), Color{0.8f, 0.8f, 0.8f}));
  f.items.push_back(Item(PrimitiveShape::Box, Vec3(0, 0.5f, 0), Vec3(1), Color{0.9f, 0.1f, 0.1f}));
  f.light.present = true;
  // The direction is the way the light travels. It falls at 45 degrees, so a box one unit high
  // with its side at x = 0.5 throws its shadow from there to x = 1.5.
  f.light.direction = glm::normalize(Vec3(1, -1, 0));
  return f;
}

TEST_F(OffscreenGl, SceneColorsLandWhereTheSceneSaysTheyShould) {
  RenderFrame frame = BoxOnFloor(float(kWidth) / kHeight);
  Texture image = Render(frame);
  const RenderView& view = frame.views[0];

  // A point on the face turned to the camera, which stands at z = -6.
  Rgb box = At(image, view, Vec3(0, 0.5f, -0.5f));
  EXPECT_GT(box.r, 2 * box.g) << "box center";
  EXPECT_GT(box.r, 2 * box.b);
  EXPECT_GT(box.r, 90);

  Rgb sky = PixelAt(image, kWidth / 2, 2);
  EXPECT_GT(sky.b, sky.r) << "sky at the top";
  EXPECT_GT(sky.b, 150);

  // The camera sits at -Z looking at +Z, so the world's +X is on screen right.
  Vec3 right = ProjectToScreen(view.view, view.projection, Vec3(1, 0.5f, 0), kWidth, kHeight);
  EXPECT_GT(right.x, kWidth / 2.0f);

  // x = 1 is in the middle of the shadow, and x = -1.5 is on the side the light comes from.
  Rgb shadowed = At(image, view, Vec3(1.0f, 0, 0));
  Rgb lit = At(image, view, Vec3(-1.5f, 0, 0));
  // Says in whole numbers that the shadow has less than 70% of the lit brightness: with 100 in the
  // light, 69 passes and 70 does not.
  EXPECT_LT(shadowed.Luma() * 10, lit.Luma() * 7) << "shadow " << shadowed.Luma() << " lit " << lit.Luma();
  EXPECT_GT(shadowed.Luma(), 20) << "shadows stay soft, not black";
}

// At a lower render scale the scene is drawn small and stretched over the
// whole frame: the same colours in the same places, sky in every top corner.
TEST_F(OffscreenGl, ALowerRenderScaleStillFillsTheWholeFrame) {
  RenderFrame frame = BoxOnFloor(float(kWidth) / kHeight);
  for (float scale : {0.75f, 0.5f}) {
    Texture image = Render(frame, nullptr, scale);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // The scene shrinks to 240x180 and then 160x120, while the picture read back stays 320x240.
    EXPECT_EQ(renderer.Stats().sceneWidth, int(std::lround(kWidth * scale)));
    EXPECT_EQ(renderer.Stats().sceneHeight, int(std::lround(kHeight * scale)));
    Rgb box = At(image, frame.views[0], Vec3(0, 0.5f, -0.5f));
    EXPECT_GT(box.r, 2 * box.g) << "box center at " << scale;
    // Looks near both top corners, because a small scene that was not stretched would leave one
    // side of the frame uncovered.
    for (int x : {2, kWidth - 3}) {
      Rgb sky = PixelAt(image, x, 2);
      EXPECT_GT(sky.b, 150) << "sky at x " << x << " at " << scale;
    }
    Rgb floor = PixelAt(image, kWidth - 3, kHeight - 3);
    EXPECT_GT(floor.Luma(), 60) << "floor at the lower right at " << scale;
  }
}

TEST_F(OffscreenGl, CullingMaskAndClearModesDecideWhatIsDrawn) {
  RenderFrame frame = BoxOnFloor(float(kWidth) / kHeight);
  frame.items[1].layer = 3;
  // Clears bit 3 and leaves the others set, so only items on layer 3 drop out of this view.
  frame.views[0].cullingMask = ~(1 << 3);
  frame.views[0].clear = ClearMode::SolidColor;
  frame.views[0].background = Color{0, 1, 0};
  Texture image = Render(frame);
  Rgb where = At(image, frame.views[0], Vec3(0, 0.5f, -0.5f));
  EXPECT_LT(where.r, 2 * where.g) << "the box's layer is masked out, floor shows";
  Rgb top = PixelAt(image, kWidth / 2, 2);
  // The background must come through exactly, so this pixel shows the clear colour and no sky or
  // shading.
  EXPECT_EQ(top.g, 255);
  EXPECT_EQ(top.r, 0);
}

TEST_F(OffscreenGl, CameraPictureShownThroughTheTwoDLayer) {
  auto target = std::make_shared<Texture>();
  target->width = 32;
  target->height = 32;
  target->renderTarget = true;

  RenderFrame frame = BoxOnFloor(1);
  // A copy, so its target, background and projection can change without touching the main view. It
  // has the same camera, which looks straight at the box's center.
  RenderView preview = frame.views[0];
  preview.target = target;
  preview.clear = ClearMode::SolidColor;
  preview.background = Color{1, 1, 0};
  preview.projection = ProjectionMatrix({}, 1);
  frame.views.insert(frame.views.begin(), preview);

  // The preview in the top-left 64x64 pixels, and a see-through blue square
  // in the top-right one.
  DrawList2D ui;
  auto quad = [&](float x, float y, float s, uint32_t rgba, std::shared_ptr<const Texture> tex) {
    // Indices count from the start of the shared vertex list, so each quad adds its own base. The
    // first uses 0, 1, 2, 0, 2, 3 and the second 4, 5, 6, 4, 6, 7, starting at index 6.
    uint32_t base = uint32_t(ui.vertices.size());
    ui.vertices.push_back({x, y, 0, 0, rgba});
    ui.vertices.push_back({x + s, y, 1, 0, rgba});
    ui.vertices.push_back({x + s, y + s, 1, 1, rgba});
    ui.vertices.push_back({x, y + s, 0, 1, rgba});
    DrawCommand2D cmd;
    cmd.texture = std::move(tex);
    cmd.firstIndex = uint32_t(ui.indices.size());
    cmd.indexCount = 6;
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) ui.indices.push_back(base + i);
    ui.commands.push_back(cmd);
  };
  quad(0, 0, 64, PackRgba(1, 1, 1, 1), target);
  // Without a texture the quad shows its plain vertex colour.
  quad(kWidth - 64, 0, 64, PackRgba(0, 0, 1, 0.5f), nullptr);
  Texture image = Render(frame, &ui);

  // The 32x32 picture is shown at double size, so this is its pixel (1, 1), where only the yellow
  // background shows.
  Rgb corner = PixelAt(image, 2, 2);
  EXPECT_GT(corner.r, 200);
  EXPECT_GT(corner.g, 200);
  EXPECT_LT(corner.b, 60);
  Rgb boxInPreview = PixelAt(image, 32, 32);
  EXPECT_GT(boxInPreview.r, 2 * boxInPreview.g) << "the preview shows the box, upright";
  Rgb blend = PixelAt(image, kWidth - 32, 10);
  // Taken from the same row as the blended pixel, since the sky may change with height. x = 160
  // lies between the two quads.
  Rgb sky = PixelAt(image, kWidth / 2, 10);
  EXPECT_NEAR(blend.b, (sky.b + 255) / 2, 4) << "half see-through blue over the sky";
  EXPECT_NEAR(blend.r, sky.r / 2, 4);
}

TEST_F(OffscreenGl, TexturesAndFogColorWhatTheyCover) {
  auto checker = std::make_shared<Texture>();
  checker->width = 2;
  checker->height = 2;
  // Without smoothing the four pixels stay hard squares and do not run into each other.
  checker->smooth = false;
  checker->rgba = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  auto broken = std::make_shared<Texture>();
  broken->width = 4;  // claims pixels it does not have
  broken->height = 4;

  RenderFrame frame;
  frame.views.push_back(LookingAt(Vec3(0, 0, -3), Vec3(0), float(kWidth) / kHeight));
  frame.views[0].clear = ClearMode::SolidColor;
  frame.views[0].fog = true;
  frame.views[0].fogColor = Color{0, 0, 1, 1};
  frame.views[0].fogStart = 10;
  frame.views[0].fogEnd = 20;
  auto wall = [&](Vec3 at, std::shared_ptr<const Texture> tex, float size = 2) {
    DrawItem d = Item(PrimitiveShape::Plane, at, Vec3(1), Color{1, 1, 1, 1});
    // The size is applied in the plane's own flat axes, before the turn that stands it up.
    d.model = glm::scale(glm::rotate(d.model, glm::radians(-90.0f), Vec3(1, 0, 0)), Vec3(size, 1, size));  // face the camera
    d.texture = std::move(tex);
    return d;
  };
  frame.items.push_back(wall(Vec3(-1, 0, 0), checker));
  frame.items.push_back(wall(Vec3(1.2f, 0, 0), broken));
  frame.items.push_back(wall(Vec3(0, 0, 40), nullptr, 40));  // far past the fog's end
  Texture image = Render(frame);
  const RenderView& v = frame.views[0];

  // The centers of the wall's two upper squares, one white and one black. At 3 units from the
  // camera they are well before the fog's start at 10.
  Rgb quarterA = At(image, v, Vec3(-1.5f, 0.5f, 0)), quarterB = At(image, v, Vec3(-0.5f, 0.5f, 0));
  EXPECT_GT(std::abs(quarterA.Luma() - quarterB.Luma()), 60) << "checker squares differ";
  Rgb plain = At(image, v, Vec3(1.2f, 0, 0));
  EXPECT_GT(plain.Luma(), 100) << "a bad texture draws plain, not black";
  // The line of sight to this point crosses z = 0 at y = 15 * 3 / 43, about 1.05, just above the
  // small walls, so it reaches the far one.
  Rgb far = At(image, v, Vec3(0, 15, 40));
  EXPECT_GT(far.b, 200) << "fogged";
  EXPECT_LT(far.r, 40);
}

TEST_F(OffscreenGl, SparklesBrightenTheirSpot) {
  RenderFrame frame;
  frame.views.push_back(LookingAt(Vec3(0, 0, -4), Vec3(0), float(kWidth) / kHeight));
  frame.views[0].clear = ClearMode::SolidColor;
  frame.views[0].background = Color{0.1f, 0.1f, 0.1f};
  frame.particles.push_back({Vec3(0), 0.5f, Color{1, 0.9f, 0.4f, 1}});
  Texture image = Render(frame);
  Rgb center = At(image, frame.views[0], Vec3(0));
  EXPECT_GT(center.r, 180);
  // A background of 0.1 is about 26 of 255, so the limit of 40 shows that the sparkle did not
  // reach this corner.
  Rgb away = PixelAt(image, 5, 5);
  EXPECT_LT(away.r, 40);
  EXPECT_EQ(renderer.Stats().particles, 1);
}

}  // namespace
}  // namespace hc::test
