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
  }
}

PlayerData Shaped(int levels, int cats) {
  PlayerData d;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < levels; ++i) d.levels.push_back({i % 3 == 0, i % 2 == 0, i == 1 ? INT32_MIN : i % 5 - 1});
  for (int i = 0; i < cats; ++i) d.cats.push_back({i % 2 == 1, i == 2 ? INT32_MAX : -250 * i, i == 1 ? nan : 0.5f * i, -0.25f * i});
  return d;
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// The bytes the game has written for each shape of record since its files took
// the reference serializer's layout (lists full, with one, a few and many
// hundred unused slots, empty; extreme and NaN values), pinned by length and
// hash: a save written now is the same file, and it reads back as the record.
TEST(PlayerDataCodec, WritesTheSameBytesForEveryShapeOfRecordAsBefore) {
  struct Pinned {
    int levels, cats;
    std::size_t size;
    std::uint64_t hash;
  };
  const Pinned pinned[] = {
      {0, 0, 792, 0x84712d5b68888850ull},      {0, 1, 872, 0xa0af6392f989d2e0ull},
      {1, 0, 884, 0x3779ada732a64dc6ull},      {3, 5, 1111, 0xc843cdce12a76f82ull},
      {4, 4, 1101, 0x46934d69a69d8b1aull},     {5, 3, 1097, 0x92ca43d6c990e460ull},
      {7, 9, 1299, 0xf6c987abd54da2faull},     {20, 8, 1531, 0x8fd698f8b8674513ull},
      {600, 2, 12974, 0x119610927bcf1d4bull},  {1000, 100, 23617, 0xebac96ac7df5029full},
  };
  for (const Pinned& p : pinned) {
    const std::string what = std::to_string(p.levels) + " levels, " + std::to_string(p.cats) + " cats";
    const auto bytes = EncodePlayerData(Shaped(p.levels, p.cats));
    EXPECT_EQ(bytes.size(), p.size) << what;
    EXPECT_EQ(Fnv1a(bytes), p.hash) << what;
    const auto back = DecodePlayerData(bytes);
    ASSERT_TRUE(back) << what << ": " << back.Error();
    // Compared by bytes: a NaN rating is a legal value and equals nothing.
    EXPECT_EQ(EncodePlayerData(*back), bytes) << what;
  }
}

}  // namespace
}  // namespace hc
