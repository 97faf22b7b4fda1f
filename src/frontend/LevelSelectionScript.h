#pragma once
// The level selection screen's controller. For now it carries only the chosen
// level, which outlives scene loads: the level start builds it, the outcome
// records under it and the next-level button advances it.
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hc {

class LevelSelectionScript : public Behaviour {
  HC_COMPONENT(LevelSelectionScript)
 public:
  // Index of the chosen level in the level list, counted from 0; process lifetime.
  static inline int selectedLevelIndex = 0;

  static void Describe(TypeBuilder<LevelSelectionScript>& b);
};

}  // namespace hc
