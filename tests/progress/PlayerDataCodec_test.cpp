#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"
#include "progress/PlayerDataCodec.h"

namespace hc {
namespace {

using nrbf::ClassObject;
using nrbf::Decode;
using nrbf::Encode;
using nrbf::Graph;
using nrbf::GraphReader;
using nrbf::MemberType;
using nrbf::ObjectId;
using nrbf::Primitive;
using nrbf::PrimitiveType;
using nrbf::Ref;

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
    const auto file = Sample(std::string("reference-typed-") + shape + ".dat");
    EXPECT_EQ(EncodePlayerData(InteropSample(shape)), file) << shape;
    EXPECT_EQ(DecodePlayerDataDirect(file), InteropSample(shape)) << shape;
  }
}

// Floats by bit pattern: a NaN rating is a legal value and equals nothing.
bool SameRecord(const PlayerData& a, const PlayerData& b) {
  return EncodePlayerDataGeneral(a) == EncodePlayerDataGeneral(b);
}

// What the direct reader takes, the general one reads as the same record.
void ExpectSameReading(std::span<const std::uint8_t> bytes, const std::string& what) {
  const auto direct = DecodePlayerDataDirect(bytes);
  if (!direct) return;
  const auto general = DecodePlayerDataGeneral(bytes);
  ASSERT_TRUE(general) << what << ": the direct reader took a file the general one refuses: " << general.Error();
  EXPECT_TRUE(SameRecord(*direct, *general)) << what;
}

PlayerData Shaped(int levels, int cats) {
  PlayerData d;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < levels; ++i) d.levels.push_back({i % 3 == 0, i % 2 == 0, i == 1 ? INT32_MIN : i % 5 - 1});
  for (int i = 0; i < cats; ++i) d.cats.push_back({i % 2 == 1, i == 2 ? INT32_MAX : -250 * i, i == 1 ? nan : 0.5f * i, -0.25f * i});
  return d;
}

// The direct writer gives the general writer's bytes for every shape (lists
// full, with one, a few and many hundred unused slots, empty), and reading
// them gives the record back.
TEST(PlayerDataCodec, DirectCodecMatchesTheGeneralOne) {
  const std::pair<int, int> shapes[] = {{0, 0}, {0, 1}, {1, 0}, {3, 5}, {4, 4}, {5, 3}, {7, 9}, {20, 8}, {600, 2}, {1000, 100}};
  for (const auto& [levels, cats] : shapes) {
    const std::string what = std::to_string(levels) + " levels, " + std::to_string(cats) + " cats";
    const PlayerData d = Shaped(levels, cats);
    const auto bytes = EncodePlayerData(d);
    ASSERT_EQ(bytes, EncodePlayerDataGeneral(d)) << what;
    const auto back = DecodePlayerDataDirect(bytes);
    ASSERT_TRUE(back) << what;
    EXPECT_TRUE(SameRecord(*back, d)) << what;
  }
}

// Near misses of our own layout (every byte changed, every truncation) and a
// record too big for the general reader's limits: the direct reader never
// accepts what the general one refuses, nor reads anything differently.
TEST(PlayerDataCodec, DirectReaderAgreesWithTheGeneralOneOnDamagedFiles) {
  const auto good = EncodePlayerData(Shaped(5, 2));
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (const std::uint8_t change : {0x01, 0x80, 0xFF}) {
      auto bytes = good;
      bytes[i] ^= change;
      ExpectSameReading(bytes, "byte " + std::to_string(i) + " ^ " + std::to_string(change));
    }
    ExpectSameReading(std::span(good).first(i), "first " + std::to_string(i) + " bytes");
  }
  auto longer = good;
  longer.push_back(0);
  ExpectSameReading(longer, "a byte after the end");
  // 65536 levels: more member and array slots than the general reader allows.
  const auto huge = EncodePlayerData(Shaped(65536, 1));
  EXPECT_FALSE(DecodePlayerDataDirect(huge));
  EXPECT_FALSE(DecodePlayerData(huge));
}

}  // namespace
}  // namespace hc
