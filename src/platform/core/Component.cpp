/*
 * Ties each component's lifetime to a handle in HandleTable, and passes a change of the enabled
 * flag on to the engine while the owning object is active in the hierarchy.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace hc {

Component::Component() : handle_(HandleTable::Acquire(this)) {}

Component::~Component() { HandleTable::Release(handle_); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine* e = Engine::CurrentOrNull();
  if (!e || !owner_ || !owner_->ActiveInHierarchy()) return;
  if (enabled) e->RunEnable(this);
  else e->RunDisable(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !removing_ && owner_ && owner_->ActiveInHierarchy();
}

}  // namespace hc
