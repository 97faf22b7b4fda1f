#pragma once
// Group opacity: fades a whole subtree and can make it ignore the pointer.
// Nested groups multiply.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class UiGroup : public Component {
  HC_COMPONENT(UiGroup)
 public:
  float alpha = 1;             // 0..1
  bool interactable = true;    // false: buttons and toggles below cannot be pressed
  bool blocksPointer = true;   // false: the pointer passes through the subtree

  static void Describe(TypeBuilder<UiGroup>& b);
};

}  // namespace hc
