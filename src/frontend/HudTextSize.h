#pragma once
// Grows a piece of the HUD for players who want larger text: with the
// player's "large HUD text" on, its object's rectangle, every rectangle
// below it and every text's size, outline and shadow are `largeScale` times
// their size in the scene data, measured from the same anchors, so a corner
// pill grows out of its corner and its picture and text keep their places in
// it. With `textOnly` the rectangles stay and only the texts grow (a box that
// already has the room). Applied at start and again whenever the setting
// changes (ApplyPlayerSettings).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace hc {

class Engine;

class HudTextSize : public Behaviour {
  HC_COMPONENT(HudTextSize)
 public:
  float largeScale = 1.25f;  // times the scene data's sizes, 1..2
  bool textOnly = false;
  // The player's choice for every HUD piece, set from the stored settings.
  static inline bool large = false;

  // Sizes this piece for `large`; the scene data's sizes are read the first time.
  void Apply();
  // Every piece in the running scene.
  static void ApplyAll(Engine& engine);

  void OnStart() override { Apply(); }
  static void Describe(TypeBuilder<HudTextSize>& b);

 private:
  struct RectBase {
    Ref<UiRect> rect;
    Vec2 position, size;
  };
  struct TextBase {
    Ref<UiText> text;
    float fontSize, outlineWidth;
    Vec2 shadowOffset;
  };
  void Remember(SceneObject& o);
  bool remembered_ = false;
  std::vector<RectBase> rects_;
  std::vector<TextBase> texts_;
};

}  // namespace hc
