#pragma once
// Keeps its object facing `target`, after every per-frame update.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class LookAtCamera : public Behaviour {
  HC_COMPONENT(LookAtCamera)
 public:
  Ref<SceneObject> target;  // the object to face

  static void Describe(TypeBuilder<LookAtCamera>& t);
  void OnLateFrame() override;
};

}  // namespace hc
