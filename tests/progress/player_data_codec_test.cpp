/*
 * Checks the binary save format from both sides: an encoded record decodes to an equal one, and a
 * graph with a wrong member type or root class is refused with an error that names it. The first
 * test also follows object references inside the encoded graph, and the second builds its graphs
 * by hand.
 */
#include <gtest/gtest.h>

#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"
#include "progress/PlayerDataCodec.h"

namespace hc {
namespace {

using namespace nrbf;

TEST(PlayerDataCodec, WritesListsWithTheirGrowthCapacityAndReadsThemBack) {
  PlayerData d;
  for (int i = 0; i < 20; ++i) d.levels.push_back({i < 2, i < 3, i % 4});
  d.cats = {{true, 0, 0.5f, 0.25f}};
  const auto bytes = EncodePlayerData(d);
  const auto graph = Decode(bytes);
  ASSERT_TRUE(graph) << graph.Error();
  GraphReader r(*graph);
  const ClassObject* root = r.Root("PlayerData");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(*root->library, kSaveLibraryName);
  const ClassObject* levels = graph->FindClass(std::get<Ref>(root->Find("levels")->value).id);
  // Twenty levels sit in an array of 32, the capacity a list reaches by doubling from 4 (4, 8, 16,
  // 32). _size holds the count in use, so a reader must stop there and not at the array's length.
  EXPECT_EQ(graph->FindArray(std::get<Ref>(levels->Find("_items")->value).id)->elements.size(), 32u);
  EXPECT_EQ(std::get<std::int32_t>(std::get<Primitive>(levels->Find("_size")->value)), 20);
  EXPECT_EQ(*DecodePlayerData(bytes), d);
}

// A save another writer could produce with the wrong shape for our records.
TEST(PlayerDataCodec, RejectsGraphsThatAreNotOurRecords) {
  // Only the type and value of startsCollected and the root's class name vary, so a refusal can be
  // traced to the argument that changed.
  auto withLevel = [](MemberType starsType, Primitive stars, std::string rootName) {
    Graph g;
    // Children are added before their parents, because a parent's Ref needs the id returned for
    // the child.
    const ObjectId level = g.AddClass({"LevelsData", "L", true,
                                       {{"isLevelCompleted", MemberType::Of(PrimitiveType::Boolean), Primitive{true}},
                                        {"islevelUnlocked", MemberType::Of(PrimitiveType::Boolean), Primitive{true}},
                                        {"startsCollected", starsType, stars}}});
    const ObjectId levels = g.AddList("List", std::nullopt, {Ref{level}}, 4, 1);
    const ObjectId cats = g.AddList("List", std::nullopt, {}, 0, 0);
    g.SetRoot(g.AddClass({std::move(rootName), "L", true,
                          {{"levels", MemberType::SystemClassNamed("List"), Ref{levels}},
                           {"cats", MemberType::SystemClassNamed("List"), Ref{cats}}}}));
    return *Encode(g);
  };
  const auto good = withLevel(MemberType::Of(PrimitiveType::Int32), Primitive{std::int32_t{2}}, "PlayerData");
  ASSERT_TRUE(DecodePlayerData(good));
  EXPECT_EQ(DecodePlayerData(good)->levels[0].startsCollected, 2);
  // The value 2.0 would convert to 2 without loss, yet it is refused: the declared type decides.
  EXPECT_EQ(DecodePlayerData(withLevel(MemberType::Of(PrimitiveType::Single), Primitive{2.0f}, "PlayerData")).Error(),
            "member 'startsCollected' of class 'LevelsData' should be Int32 but is Single");
  EXPECT_EQ(DecodePlayerData(withLevel(MemberType::Of(PrimitiveType::Int32), Primitive{std::int32_t{2}}, "Profile")).Error(),
            "the root object is class 'Profile', expected 'PlayerData'");
}

}  // namespace
}  // namespace hc
