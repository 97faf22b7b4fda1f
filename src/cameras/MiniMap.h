#pragma once
// The minimap camera: stays above `player` at its own height, never turning,
// so the map does not bob when the cat jumps. Runs after every per-frame update.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class MiniMap : public Behaviour {
  HC_COMPONENT(MiniMap)
 public:
  Ref<SceneObject> player;  // the object the map follows

  // The scene's minimap, the latest created.
  static inline Ref<MiniMap> instance;

  static void Describe(TypeBuilder<MiniMap>& t);
  void OnCreate() override;
  void OnLateFrame() override;
};

}  // namespace hc
