/*
 * Builds the graph bottom-up: the records first, then the two lists that refer to them, then the
 * root that refers to both lists. The order is forced because a Ref needs the id that an earlier
 * Add call returned. Field values depend only on the record's index, so equal counts give equal
 * contents.
 */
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
  const std::string lib = "HousecatHavoc, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  std::vector<Value> levelRefs, catRefs;
  for (int i = 0; i < levels; ++i) {
    // With five levels, 0 and 1 are completed, 0 to 2 are unlocked, and startsCollected runs 0, 1,
    // 2, 3, 0.
    levelRefs.push_back(Ref{g.AddClass({"LevelsData", lib, true,
                                        {{"isLevelCompleted", MemberType::Of(PrimitiveType::Boolean), Primitive{i < 2}},
                                         {"islevelUnlocked", MemberType::Of(PrimitiveType::Boolean), Primitive{i < 3}},
                                         {"startsCollected", MemberType::Of(PrimitiveType::Int32), Primitive{i % 4}}}})});
  }
  for (int i = 0; i < cats; ++i) {
    catRefs.push_back(Ref{g.AddClass({"CatData", lib, true,
                                      {{"isUnlock", MemberType::Of(PrimitiveType::Boolean), Primitive{i == 0}},
                                       {"price", MemberType::Of(PrimitiveType::Int32), Primitive{i * 100}},
                                       {"speed", MemberType::Of(PrimitiveType::Single), Primitive{0.5f}},
                                       {"jumpSpeed", MemberType::Of(PrimitiveType::Single), Primitive{0.25f}}}})});
  }
  // Capacity and element count are passed separately. A count of zero skips its loop, yet the list
  // is still added, with no refs.
  const ObjectId l = g.AddSystemList("LevelsData", lib, levelRefs, Graph::GrowthCapacity(levels), levels);
  const ObjectId c = g.AddSystemList("CatData", lib, catRefs, Graph::GrowthCapacity(cats), cats);
  // The root goes last, since it needs both list ids.
  g.SetRoot(g.AddClass({"PlayerData", lib, true,
                        {{"levels", MemberType::SystemClassNamed(Graph::SystemListName("LevelsData", lib)), Ref{l}},
                         {"cats", MemberType::SystemClassNamed(Graph::SystemListName("CatData", lib)), Ref{c}}}}));
  return g;
}

}  // namespace hc::nrbf
