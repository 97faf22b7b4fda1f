#pragma once
// On the cat: an attack that lands on the resident makes it cry out. A plain
// run into it does nothing.
#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class CatManager : public Behaviour {
  HC_COMPONENT(CatManager)
 public:
  Ref<Animator> anim;  // the cat's own, found when created

  void OnCreate() override;
  void OnContactBegin(const Contact& contact) override;

  static void Describe(TypeBuilder<CatManager>& b);
};

}  // namespace hc
