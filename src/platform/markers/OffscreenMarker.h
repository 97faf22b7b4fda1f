#pragma once
// An off-screen target marker: while its object is outside the main camera's
// view, an icon with an arrow sits at the screen edge pointing toward it,
// slid along the edge round whatever the HUD or an ad shows there.
// Disabling the component, or clearing `visible`, hides this object's marker
// (a task target that has been dealt with).
//
// It is placed in the immediate-GUI pass, after the late frame, so it sees
// where the camera rig put the camera this frame.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/markers/MarkerPlacement.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class OffscreenMarker : public Component {
  HC_COMPONENT(OffscreenMarker)
 public:
  std::shared_ptr<const Texture> icon;  // shared with the asset cache; null: a disc of `color`
  Color color{1, 0.78f, 0.25f, 1};      // the icon's tint, or the disc
  Color arrowColor{1, 1, 1, 1};
  bool visible = true;                  // false: no marker for this object
  float size = 56;                      // icon size, pixels at 1080 lines (scaled with the screen)
  float edgeMargin = 64;                // pixels at 1080 lines from the screen edge to the icon's center
  Vec3 offset{0};                       // metres, world, added to the object's position

  static void Describe(TypeBuilder<OffscreenMarker>& t);

  // The marker was drawn in the last GUI pass: off screen, and with a free
  // spot round the edge (only a panel over the whole picture leaves none).
  bool IsShowing() const { return showing_ && visible && IsActiveAndEnabled(); }
  // Where it was drawn, in the main camera's picture (pixels from the
  // bottom-left corner, y up); `offScreen` false when it was not.
  const MarkerPlacement& Placement() const { return placement_; }
  // What the icon and its arrow may cover in the UI's layer (window pixels,
  // top-left origin) when it was drawn; empty otherwise.
  const Rect2D& DrawnBox() const { return box_; }

  // Adds the icon and arrow to `layer`, whose pixels span `layerSize` (top-left
  // origin, y down), scaling from a picture of `pictureSize`.
  void Paint(DrawList2D& layer, Vec2 layerSize, Vec2 pictureSize) const;

  void OnGui() override;
  void OnDisable() override;

 private:
  // The placement's center in a layer of `layerSize` (top-left origin, y down).
  Vec2 LayerCenter(Vec2 layerSize, Vec2 pictureSize) const;
  // How far the icon and its arrow reach from the centre, in layer pixels.
  float Reach(float layerHeight) const;
  MarkerPlacement placement_;
  Rect2D box_;
  bool showing_ = false;
};

}  // namespace hc
