/*
 * Registers the level's values under the names the scene data uses; there is no logic here, as
 * LevelManager and GameManager do the reading.
 */
#include "level/LevelInfo.h"

namespace hc {

void LevelInfo::Describe(TypeBuilder<LevelInfo>& b) {
  b.Field("levelNo", &LevelInfo::levelNo)
      .Field("startingPos", &LevelInfo::startingPos)
      .Field("timmer", &LevelInfo::timmer)
      .Field("taskImg", &LevelInfo::taskImg)
      .Field("totalTaskCollection", &LevelInfo::totalTaskCollection)
      .Field("taskKeyword", &LevelInfo::taskKeyword)
      .Field("broken", &LevelInfo::broken)
      .Field("Objective", &LevelInfo::Objective);
}

}  // namespace hc
