#pragma once
// Turns its object about the vertical axis: the demo scene's sign of life.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class Spinner : public Behaviour {
  HC_COMPONENT(Spinner)
 public:
  float degreesPerSecond = 45;  // scaled game time
  int turns = 0;                // whole turns made so far

  static void Describe(TypeBuilder<Spinner>& t);
  void OnFrame() override;
  void Reverse() { degreesPerSecond = -degreesPerSecond; }

 private:
  float angle_ = 0;
};

}  // namespace hc
