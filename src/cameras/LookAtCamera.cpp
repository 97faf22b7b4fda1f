#include "cameras/LookAtCamera.h"

namespace hc {

void LookAtCamera::Describe(TypeBuilder<LookAtCamera>& t) { t.Field("target", &LookAtCamera::target); }

void LookAtCamera::OnLateFrame() {
  if (SceneObject* t = target.Get()) Owner().LookAt(t->Position());
}

}  // namespace hc
