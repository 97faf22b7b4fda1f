#include "platform/markers/OffscreenMarker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace hc {
namespace {

constexpr float kReferenceLines = 1080;

// What the marker needs of the main camera.
struct MainView {
  const SceneObject* camera = nullptr;
  float fieldOfView = 60;  // degrees, vertical
  Vec2 picture{1920, 1080};
};

bool FindMainView(MainView& v) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return false;
  v.camera = e->FindWithTag("MainCamera");
  if (UiSystem* ui = UiSystem::Current()) v.picture = ui->ScreenSize();
  return v.camera != nullptr;
}

}  // namespace

void OffscreenMarker::Describe(TypeBuilder<OffscreenMarker>& t) {
  t.Field("icon", &OffscreenMarker::icon)
      .Field("color", &OffscreenMarker::color)
      .Field("arrowColor", &OffscreenMarker::arrowColor)
      .Field("visible", &OffscreenMarker::visible)
      .Field("size", &OffscreenMarker::size)
      .Field("edgeMargin", &OffscreenMarker::edgeMargin)
      .Field("offset", &OffscreenMarker::offset);
}

void OffscreenMarker::OnDisable() {
  showing_ = false;
  placement_ = {};
  box_ = {};
}

void OffscreenMarker::OnGui() {
  showing_ = false;
  placement_ = {};
  box_ = {};
  MainView view;
  if (!visible || !FindMainView(view)) return;
  // The camera's frame without its scale: a scaled camera object must not
  // stretch the offsets the direction is read from.
  Vec3 rel = Owner().Position() + offset - view.camera->Position();
  Vec3 local = glm::inverse(view.camera->Rotation()) * rel;
  float scale = view.picture.y / kReferenceLines;
  placement_ = PlaceOffscreenMarker(local, view.fieldOfView, view.picture, edgeMargin * scale);
  showing_ = placement_.offScreen;
  if (!showing_) return;
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  // Where the HUD, a panel, an ad or another marker takes the spot, the
  // marker slides along the edge to the nearest free one, so it neither
  // covers them nor goes missing; only a panel over the whole picture puts
  // it away.
  if (ui->IsScreenCovered()) {
    showing_ = false;
    return;
  }
  const Vec2 layer = ui->ScreenSize();
  const Vec2 k = layer / view.picture;
  const float reach = Reach(layer.y);
  const auto boxAt = [&](Vec2 at) {
    const Vec2 c(at.x * k.x, layer.y - at.y * k.y);
    return Rect2D{c.x - reach, c.y - reach, 2 * reach, 2 * reach};
  };
  // Markers pointing the same way line up along the edge rather than pile up.
  const auto blocked = [&](Vec2 at) {
    const Rect2D box = boxAt(at);
    return ui->IsOverDrawnUi(box) || ui->IsGuiRoomTaken(box);
  };
  if (!SlideAlongEdge(placement_, view.picture, edgeMargin * scale, std::max(4.0f, reach * 0.5f), blocked)) {
    showing_ = false;
    return;
  }
  box_ = boxAt(placement_.position);
  ui->TakeGuiRoom(box_);
  Paint(ui->GuiLayer(), layer, view.picture);
}

float OffscreenMarker::Reach(float layerHeight) const {
  // The arrow's tip lies furthest out, 0.95 of the icon's size from its centre.
  return std::max(0.0f, size) * layerHeight / kReferenceLines * 0.95f;
}

Vec2 OffscreenMarker::LayerCenter(Vec2 layerSize, Vec2 pictureSize) const {
  Vec2 k = layerSize / pictureSize;
  // The layer counts rows from the top.
  return Vec2(placement_.position.x * k.x, layerSize.y - placement_.position.y * k.y);
}

void OffscreenMarker::Paint(DrawList2D& layer, Vec2 layerSize, Vec2 pictureSize) const {
  if (!placement_.offScreen || !(pictureSize.x > 0) || !(pictureSize.y > 0)) return;
  Vec2 k = layerSize / pictureSize;
  Vec2 center = LayerCenter(layerSize, pictureSize);
  Vec2 dir = glm::normalize(Vec2(placement_.direction.x * k.x, -placement_.direction.y * k.y));
  float px = std::max(0.0f, size) * layerSize.y / kReferenceLines;
  if (!(px > 0) || !std::isfinite(dir.x) || !std::isfinite(dir.y)) return;

  UiPainter painter(layer);
  Rect2D box{center.x - px * 0.5f, center.y - px * 0.5f, px, px};
  if (icon) {
    painter.Circle(center, px * 0.6f, Color{0, 0, 0, 0.35f});
    painter.Rect(box, color, icon);
  } else {
    painter.Circle(center, px * 0.5f, color);
  }

  // The arrow: a triangle just outside the icon, its tip toward the object.
  Vec2 side(-dir.y, dir.x);
  Vec2 base = center + dir * (px * 0.55f);
  Vec2 tip = center + dir * (px * 0.95f);
  float w = px * 0.3f;
  uint32_t rgba = ToRgba(arrowColor);
  auto first = static_cast<uint32_t>(layer.vertices.size());
  for (Vec2 p : {tip, base + side * w, base - side * w}) layer.vertices.push_back({p.x, p.y, 0, 0, rgba});
  DrawCommand2D cmd;
  cmd.firstIndex = static_cast<uint32_t>(layer.indices.size());
  cmd.indexCount = 3;
  for (uint32_t i = 0; i < 3; ++i) layer.indices.push_back(first + i);
  layer.commands.push_back(cmd);
}

}  // namespace hc
