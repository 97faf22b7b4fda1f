#pragma once
// The ad test panel: a grid of large immediate-mode buttons that drive the ad
// manager by hand. It holds no state; the manager applies its own rules.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiLayout.h"

namespace hc {

class AdsPluginScript;

class DemoScene : public Behaviour {
  HC_COMPONENT(DemoScene)
 public:
  struct Cell {
    Rect2D rect;              // window pixels from the top-left corner
    const char* label;
    void (AdsPluginScript::*operation)();  // null: the button does nothing
  };
  // The grid on a screen of `width` x `height` pixels, in drawing order.
  static std::vector<Cell> Grid(float width, float height);
  // The shared button style's font size for a screen `width` pixels wide.
  static int FontSize(float width);

  void OnGui() override;
  // Creates and loads a medium rectangle at the bottom-left corner.
  void ShowRectangleAd();
  // The scene's own buttons. They reach the ad manager through its single
  // instance: the scene's copy of the manager object removes itself when one
  // survives from an earlier scene.
  void TopBannerBtn();
  void ShowBannerBtn();
  void HideRectangleBtn();
  void ShowRectangleBtn();

  static void Describe(TypeBuilder<DemoScene>& b);
};

}  // namespace hc
