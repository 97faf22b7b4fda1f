/*
 * Turns a PlayerData into the save file's bytes and back by way of an object graph. Encoding adds
 * one graph object per level and cat, wraps them in two lists, and hangs both lists on the root.
 * Decoding walks the same shape from the root down by class and member name. Member names and
 * types therefore have to agree between the encoder, the decoder and KnownMembers, or files stop
 * being readable.
 */
#include "progress/PlayerDataCodec.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/storage/NrbfGraph.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace hc {

namespace {

using nrbf::PrimitiveType;
using nrbf::BinaryType;
using nrbf::ObjectId;
using nrbf::Ref;
using nrbf::Primitive;
using nrbf::Value;
using nrbf::MemberType;
using nrbf::ClassObject;
using nrbf::Graph;
using nrbf::GraphReader;
using nrbf::DecodeOptions;
using nrbf::Decode;
using nrbf::Encode;

// The fixed parameter types make each stored primitive match the member type declared beside it; a
// price, for instance, is held as a 32-bit integer.
Value Bool(bool v) { return Primitive{v}; }
Value Int(std::int32_t v) { return Primitive{v}; }
Value Float(float v) { return Primitive{v}; }

ObjectId AddList(Graph& g, const std::string& elementClass, std::vector<Value> items) {
  // Counted before `items` is moved away. The count also sets the capacity: five entries get eight
  // slots, three of them null.
  const auto count = static_cast<std::int32_t>(items.size());
  return g.AddSystemList(elementClass, std::string(kSaveLibraryName), std::move(items), Graph::GrowthCapacity(count),
                         count);
}

// Member types of our classes, for streams that leave them out.
std::optional<std::vector<MemberType>> KnownMembers(std::string_view cls, const std::vector<std::string>& names) {
  using P = PrimitiveType;
  // Comparing both ranges end to end makes the number and order of names count, so a class with
  // one extra or swapped member does not match.
  const auto is = [&](std::initializer_list<const char*> want) {
    return std::equal(names.begin(), names.end(), want.begin(), want.end(),
                      [](const std::string& a, const char* b) { return a == b; });
  };
  if (cls == "LevelsData" && is({"isLevelCompleted", "islevelUnlocked", "startsCollected"})) {
    return std::vector{MemberType::Of(P::Boolean), MemberType::Of(P::Boolean), MemberType::Of(P::Int32)};
  }
  if (cls == "CatData" && is({"isUnlock", "price", "speed", "jumpSpeed"})) {
    return std::vector{MemberType::Of(P::Boolean), MemberType::Of(P::Int32), MemberType::Of(P::Single),
                       MemberType::Of(P::Single)};
  }
  // The generic list, whatever its name says its elements are.
  if (is({"_items", "_size", "_version"})) {
    // `_items` is given only as an object here; the element class is checked later, when
    // DecodePlayerData names it to List.
    return std::vector{MemberType::OfKind(BinaryType::Object), MemberType::Of(P::Int32), MemberType::Of(P::Int32)};
  }
  // No answer for an unfamiliar layout, rather than a guess at its types.
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data) {
  Graph g;
  const std::string lib(kSaveLibraryName);
  std::vector<Value> levels;
  for (const LevelsData& l : data.levels) {
    levels.push_back(Ref{g.AddClass({"LevelsData", lib, true,
                                     {{"isLevelCompleted", MemberType::Of(PrimitiveType::Boolean), Bool(l.isLevelCompleted)},
                                      {"islevelUnlocked", MemberType::Of(PrimitiveType::Boolean), Bool(l.islevelUnlocked)},
                                      {"startsCollected", MemberType::Of(PrimitiveType::Int32), Int(l.startsCollected)}}})});
  }
  std::vector<Value> cats;
  for (const CatData& c : data.cats) {
    cats.push_back(Ref{g.AddClass({"CatData", lib, true,
                                   {{"isUnlock", MemberType::Of(PrimitiveType::Boolean), Bool(c.isUnlock)},
                                    {"price", MemberType::Of(PrimitiveType::Int32), Int(c.price)},
                                    {"speed", MemberType::Of(PrimitiveType::Single), Float(c.speed)},
                                    {"jumpSpeed", MemberType::Of(PrimitiveType::Single), Float(c.jumpSpeed)}}})});
  }
  // The lists come after their entries and the root after the lists, because a reference needs the
  // id that adding the object returns.
  const ObjectId levelList = AddList(g, "LevelsData", std::move(levels));
  const ObjectId catList = AddList(g, "CatData", std::move(cats));
  g.SetRoot(g.AddClass({"PlayerData", lib, true,
                        {{"levels", MemberType::SystemClassNamed(Graph::SystemListName("LevelsData", lib)), Ref{levelList}},
                         {"cats", MemberType::SystemClassNamed(Graph::SystemListName("CatData", lib)), Ref{catList}}}}));
  // Every value above fits its declared type, so this cannot fail.
  return std::move(*Encode(g));
}

Expected<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes) {
  DecodeOptions options;
  // Consulted for classes whose stream names the members but not their types.
  options.untypedMembers = KnownMembers;
  const auto graph = Decode(bytes, options);
  if (!graph) return Expected<PlayerData>::Fail(graph.Error());
  GraphReader r(*graph);
  PlayerData out;
  // A missing root skips both loops, and the reader's state decides the result below. Values are
  // taken as stored, with no range check; DataManager leaves that to RepairPlayerData.
  if (const ClassObject* root = r.Root("PlayerData")) {
    for (const ClassObject* l : r.List(*root, "levels", "LevelsData")) {
      out.levels.push_back({r.Bool(*l, "isLevelCompleted"), r.Bool(*l, "islevelUnlocked"), r.Int32(*l, "startsCollected")});
    }
    for (const ClassObject* c : r.List(*root, "cats", "CatData")) {
      out.cats.push_back({r.Bool(*c, "isUnlock"), r.Int32(*c, "price"), r.Single(*c, "speed"), r.Single(*c, "jumpSpeed")});
    }
  }
  // Errors gather in the reader while the loops run, so this one check covers every field read
  // above. On failure the partly filled record is dropped and only the reason is returned.
  if (!r.Ok()) return Expected<PlayerData>::Fail(r.Error());
  return out;
}

}  // namespace hc
