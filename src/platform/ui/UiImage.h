#pragma once
// A coloured rectangle or a picture; filled partly for bars and rings.
#include <memory>

#include "platform/core/Assets.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiGraphic.h"

namespace hc {

enum class ImageFill { None, Horizontal, Radial };

class UiImage : public UiGraphic {
  HC_COMPONENT(UiImage)
 public:
  std::shared_ptr<const Texture> picture;  // null: plain colour
  ImageFill fillMethod = ImageFill::None;  // Horizontal fills left to right; Radial clockwise from the top
  float fillAmount = 1;                    // 0..1
  float cornerRadius = 0;                  // reference units; a picture is cut round too
  // A dialog's dimming: what is drawn over the whole UI (a banner ad) is
  // darkened as much as this picture darkens the game (UiSystem::OverlayDim).
  bool dimsOverlay = false;

  void Paint(const PaintContext& ctx) override;
  static void Describe(TypeBuilder<UiImage>& b);
};

}  // namespace hc
