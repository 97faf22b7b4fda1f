#include "frontend/LevelSelectionScript.h"

namespace hc {

void LevelSelectionScript::Describe(TypeBuilder<LevelSelectionScript>& b) {
  b.Static("selectedLevelIndex", &selectedLevelIndex);
}

}  // namespace hc
