/*
 * Invokes bindings in order, supplying the dynamic bool where it applies, and logs the error text
 * of those that fail.
 */
#include "platform/ui/RunBindings.h"

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

void RunBindings(const std::vector<Binding>& bindings, SceneObject& self, std::string_view who,
                 const Value* dynamicBool) {
  for (const Binding& b : bindings) {
    // The supplied argument goes into a copy, so the stored binding stays without one and receives
    // the fresh state next time.
    Binding call = b;
    if (dynamicBool && !call.argument) {
      const OperationInfo* op = TypeRegistry::Global().FindOperation(call.type, call.operation);
      if (op && op->arg == ArgKind::Bool) call.argument = std::make_shared<Value>(*dynamicBool);
    }
    std::string err = Invoke(call, &self);
    if (!err.empty()) Log::Error(std::string(who) + " on " + self.Path() + ": " + err);
  }
}

}  // namespace hc
