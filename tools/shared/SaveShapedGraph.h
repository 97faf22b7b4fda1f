#pragma once
// A save-file-shaped object graph (PlayerData with its two lists of records),
// shared by the storage benchmark and the fuzz seed writer so both measure and
// seed the same layout.
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/NrbfGraph.h"

namespace hc::nrbf {

inline Graph SaveShaped(int levels, int cats) {
  Graph g;
  std::vector<Value> levelRefs, catRefs;
  for (int i = 0; i < levels; ++i) {
    levelRefs.push_back(Ref{g.AddClass({"LevelsData", "HousecatHavoc", true,
                                        {{"isLevelCompleted", MemberType::Of(PrimitiveType::Boolean), Primitive{i < 2}},
                                         {"islevelUnlocked", MemberType::Of(PrimitiveType::Boolean), Primitive{i < 3}},
                                         {"startsCollected", MemberType::Of(PrimitiveType::Int32), Primitive{i % 4}}}})});
  }
  for (int i = 0; i < cats; ++i) {
    catRefs.push_back(Ref{g.AddClass({"CatData", "HousecatHavoc", true,
                                      {{"isUnlock", MemberType::Of(PrimitiveType::Boolean), Primitive{i == 0}},
                                       {"price", MemberType::Of(PrimitiveType::Int32), Primitive{i * 100}},
                                       {"speed", MemberType::Of(PrimitiveType::Single), Primitive{0.5f}},
                                       {"jumpSpeed", MemberType::Of(PrimitiveType::Single), Primitive{0.25f}}}})});
  }
  const std::string levelList = "List<LevelsData>";
  const std::string catList = "List<CatData>";
  const ObjectId l = g.AddList(levelList, std::nullopt, levelRefs, Graph::GrowthCapacity(levels), levels);
  const ObjectId c = g.AddList(catList, std::nullopt, catRefs, Graph::GrowthCapacity(cats), cats);
  g.SetRoot(g.AddClass({"PlayerData", "HousecatHavoc", true,
                        {{"levels", MemberType::SystemClassNamed(levelList), Ref{l}},
                         {"cats", MemberType::SystemClassNamed(catList), Ref{c}}}}));
  return g;
}

}  // namespace hc::nrbf
