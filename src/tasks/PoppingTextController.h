#pragma once
// Floating score texts over the spot where something happened. The template
// is loaded once and kept for the whole run; the HUD root ("Canvas") is looked
// up again at every Initialize, since each scene brings its own.
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Template.h"

namespace hc {

class PoppingTextController {
 public:
  static inline std::shared_ptr<const Template> pointPoptext;  // "Prefabs/PopUptextparent"
  static inline Ref<SceneObject> canvas;                        // the scene object named "Canvas"

  // Finds the HUD root and loads the template on first use.
  static void Initialize();
  // Shows `text` over the screen point of `location`'s position as the main
  // camera sees it. No visibility test: a spot off the picture places the
  // text off the HUD. Returns the copy (owned by the scene), or nullptr when
  // the template, the HUD root or the main camera is missing (logged).
  static SceneObject* Createfloatingtext(std::string text, const SceneObject& location);
};

}  // namespace hc
