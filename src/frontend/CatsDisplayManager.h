#pragma once
// The cat shop's carousel: its object's children are the cat previews, one
// per cat position in the order of the save file's cat records. It shows one
// at a time and writes the shown position to `index`, the cat a level spawns.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class CatsDisplayManager : public Behaviour {
  HC_COMPONENT(CatsDisplayManager)
 public:
  int selectedObject = 0;  // position of the shown child
  static inline Ref<CatsDisplayManager> instance;
  float totalCash = 0;     // read from `cash` at the start step; not used further

  void nextBtn();
  void previousBtn();
  // Shows the child at selectedObject, hides the others, publishes the position.
  void SelectedObejct();

  void OnCreate() override { instance = this; }
  void OnStart() override;
  static void Describe(TypeBuilder<CatsDisplayManager>& b);
};

}  // namespace hc
