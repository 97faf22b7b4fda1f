#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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
  EXPECT_EQ(graph->FindArray(std::get<Ref>(levels->Find("_items")->value).id)->elements.size(), 32u);
  EXPECT_EQ(std::get<std::int32_t>(std::get<Primitive>(levels->Find("_size")->value)), 20);
  EXPECT_EQ(*DecodePlayerData(bytes), d);
}

// A save another writer could produce with the wrong shape for our records.
TEST(PlayerDataCodec, RejectsGraphsThatAreNotOurRecords) {
  auto withLevel = [](MemberType starsType, Primitive stars, std::string rootName) {
    Graph g;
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
  EXPECT_EQ(DecodePlayerData(withLevel(MemberType::Of(PrimitiveType::Single), Primitive{2.0f}, "PlayerData")).Error(),
            "member 'startsCollected' of class 'LevelsData' should be Int32 but is Single");
  EXPECT_EQ(DecodePlayerData(withLevel(MemberType::Of(PrimitiveType::Int32), Primitive{std::int32_t{2}}, "Profile")).Error(),
            "the root object is class 'Profile', expected 'PlayerData'");
}

// The record tools/nrbf-interop/SaveRecords.cs writes: "full" (20 levels, 8
// cats), "short" (5 and 3: lists with unused slots) or "empty".
PlayerData InteropSample(std::string_view shape) {
  PlayerData d;
  if (shape == "empty") return d;
  const int levels = shape == "short" ? 5 : 20, cats = shape == "short" ? 3 : 8;
  for (int i = 0; i < levels; ++i) d.levels.push_back({i < 3, i < 4, i < 3 ? i % 3 + 1 : 0});
  for (int i = 0; i < cats; ++i) d.cats.push_back({i == 0 || i == 2, 250 * i, 0.5f + 0.125f * i, 0.25f * i});
  return d;
}

std::vector<std::uint8_t> Sample(const std::string& name) {
  std::ifstream in(std::string(HC_SAVE_SAMPLES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), {}};
}

// Files from the format's reference serializer (typed, and with types only
// where needed) and from the previous version of the game all load.
TEST(PlayerDataCodec, ReadsWhatOtherWritersOfTheFormatWrote) {
  const std::pair<const char*, const char*> files[] = {
      {"reference-typed-full.dat", "full"},   {"reference-typed-short.dat", "short"},
      {"reference-typed-empty.dat", "empty"}, {"reference-loose-full.dat", "full"},
      {"reference-loose-short.dat", "short"}, {"reference-loose-empty.dat", "empty"},
      {"previous-version-20-levels-8-cats.dat", "full"},
  };
  for (const auto& [file, shape] : files) {
    const auto record = DecodePlayerData(Sample(file));
    ASSERT_TRUE(record) << file << ": " << record.Error();
    EXPECT_EQ(*record, InteropSample(shape)) << file;
  }
}

// Our file for a record is the reference serializer's file for it, byte for
// byte, so any reader of the format opens it as that serializer's output.
TEST(PlayerDataCodec, WritesTheReferenceSerializersBytes) {
  for (const char* shape : {"full", "short", "empty"}) {
    EXPECT_EQ(EncodePlayerData(InteropSample(shape)), Sample(std::string("reference-typed-") + shape + ".dat")) << shape;
  }
}

}  // namespace
}  // namespace hc
