#pragma once
// Runs a control's scene-data bindings; a binding that cannot be served is
// logged as one line naming the control, and the rest still run.
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace hc {

class SceneObject;

// `dynamicBool`: passed to operations that take a bool and are bound without
// an argument (a toggle hands over its new state).
void RunBindings(const std::vector<Binding>& bindings, SceneObject& self, std::string_view who,
                 const Value* dynamicBool = nullptr);

}  // namespace hc
