/*
 * Tests the NRBF codec from both ends: graphs built in memory are encoded and compared with
 * hand-assembled bytes, and hand-assembled bytes are decoded and read back through GraphReader.
 * Encode and Decode return either a result or one error text, and for malformed streams that text
 * ends in the byte offset of the fault. Bytes marks this offset while a stream is being built.
 * Round trips check that decoding loses nothing the writer needs, and the GraphReader tests check
 * the layer that turns a graph into typed values and keeps the first mismatch it meets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <string>

#include "platform/storage/NrbfGraph.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"
#include "platform/storage/NrbfBytes.h"

namespace hc::nrbf {
namespace {

using test::Bytes;
using enum test::Rec;
using enum test::MemberTypeByte;
using enum test::PrimitiveByte;

// "p0", "p1", ...: appended, not "p" + std::string&&, on which GCC 12 warns
// falsely (-Wrestrict) in release builds.
std::string MemberName(std::size_t i) {
  std::string name = "p";
  name += std::to_string(i);
  return name;
}

// Box{count: Int32 7, flag: Boolean true, label: String "hi", items: object[5]}
// with items = [Item{v: 1.5}, Item{v: -2}, null, null, null].
Graph BoxGraph() {
  // The parts are added before the root because a Ref needs the id that adding returns. These ids
  // do not fix the ids in the stream: BoxBytes gives the root 1 although it is added last here.
  Graph g;
  auto item = [&](float v) {
    return g.AddClass({"Item", "Game", true, {{"v", MemberType::Of(PrimitiveType::Single), Primitive{v}}}});
  };
  const ObjectId a = item(1.5f);
  const ObjectId b = item(-2.0f);
  // The three nulls at the end are there to make the writer use a null run instead of three single
  // null records.
  const ObjectId items = g.AddObjectArray({Ref{a}, Ref{b}, Null{}, Null{}, Null{}});
  const ObjectId label = g.AddString("hi");
  g.SetRoot(g.AddClass({"Box", "Game", true,
                        {{"count", MemberType::Of(PrimitiveType::Int32), Primitive{std::int32_t{7}}},
                         {"flag", MemberType::Of(PrimitiveType::Boolean), Primitive{true}},
                         {"label", MemberType::OfKind(BinaryType::String), Ref{label}},
                         {"items", MemberType::OfKind(BinaryType::ObjectArray), Ref{items}}}}));
  return g;
}

// The expected encoding of BoxGraph. Ids follow the order of writing: Box 1, the library 2, the
// label 3, the array 4 and the two Items 5 and 6.
std::vector<std::uint8_t> BoxBytes() {
  Bytes s;
  s.header(1).lib(2, "Game");
  s.u8(kClassWithMembersAndTypes).i32(1).str("Box").i32(4).str("count").str("flag").str("label").str("items");
  // The four member types come first, then the extra type information in the same order. Just the
  // two primitives have any here, Int32 and Boolean, and the library id 2 closes the head.
  s.u8(kBtPrimitive).u8(kBtPrimitive).u8(kBtString).u8(kBtObjectArray).u8(kInt32).u8(kBoolean).i32(2);
  // Primitive values stand bare because the head gave their types. The string is written in place,
  // while the array is a reference to a record that follows after the class.
  s.i32(7).u8(1).u8(kObjectString).i32(3).str("hi").u8(kReference).i32(4);
  // The length is 5: two references and a run of 3 nulls fill it exactly. Items 5 and 6 are still
  // undefined at this point, so a reader must accept references to later objects.
  s.u8(kArrayObject).i32(4).i32(5).u8(kReference).i32(5).u8(kReference).i32(6).u8(kNullMultiple256).u8(3);
  // The first Item carries the class description. The second names object 5 as the source of that
  // description and adds its own id and value.
  s.primitiveClass(5, "Item", {{"v", kSingle}}, 2).f32(1.5f);
  s.u8(kClassWithId).i32(6).i32(5).f32(-2.0f);
  s.end();
  return s.b;
}

TEST(NrbfWriter, WritesTheFormatsOwnLayoutByteForByte) {
  const auto bytes = Encode(BoxGraph());
  ASSERT_TRUE(bytes) << bytes.Error();
  EXPECT_EQ(*bytes, BoxBytes());
}

TEST(NrbfWriter, RefusesGraphsItsReaderWouldReject) {
  Graph noRoot;
  EXPECT_EQ(Encode(noRoot).Error(), "the graph has no root object");

  // No object has id 99. Unless the writer checked, the fault would surface at the next load and
  // not at the save that caused it.
  Graph dangling;
  dangling.SetRoot(dangling.AddClass({"A", "L", true, {{"x", MemberType::OfKind(BinaryType::Object), Ref{99}}}}));
  EXPECT_EQ(Encode(dangling).Error(), "member 'x' of class 'A' refers to unknown object 99");

  Graph wrongType;
  wrongType.SetRoot(wrongType.AddClass(
      {"A", "L", true, {{"x", MemberType::Of(PrimitiveType::Int32), Primitive{1.0f}}}}));
  EXPECT_EQ(Encode(wrongType).Error(), "member 'x' of class 'A' must hold a Int32");

  Graph badText;
  // C0 AF is an overlong two-byte form of "/" (2F), which UTF-8 forbids although the bits decode
  // to a character.
  badText.SetRoot(badText.AddString("\xC0\xAF"));
  EXPECT_EQ(Encode(badText).Error(), "string is not valid UTF-8");
}

// What a slot declared one way may refer to: the one rule both the writer (on
// a graph) and the reader (on a stream) check references by. Where the rule
// says yes, the writer writes the graph and the reader takes the bytes; where
// it says no, the writer refuses it.
TEST(NrbfCodec, ReaderAndWriterShareOneRuleForWhatASlotMayHold) {
  enum class Target { Class, String, ObjectArray, StringArray, Int32Array, SingleArray };
  struct Case {
    MemberType declared;
    Target target;
    bool fits;
  };
  // Spelled out because a primitive array needs both its kind and its element type; the two
  // remaining fields are empty.
  const MemberType int32s{BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, {}};
  // The less obvious pairs are the class names. "Item" refuses an array, "Item[]" takes an object
  // array and also a class object, and the system name "Int32[]" takes an array of Int32. A
  // primitive array has to match in element type too, so Int32 refuses Single.
  const Case cases[] = {
      {MemberType::OfKind(BinaryType::Object), Target::Class, true},
      {MemberType::OfKind(BinaryType::Object), Target::Int32Array, true},
      {MemberType::OfKind(BinaryType::String), Target::String, true},
      {MemberType::OfKind(BinaryType::String), Target::Class, false},
      {MemberType::ClassNamed("Item", "L"), Target::Class, true},
      {MemberType::ClassNamed("Item", "L"), Target::ObjectArray, false},
      {MemberType::ClassNamed("Item[]", "L"), Target::ObjectArray, true},
      {MemberType::ClassNamed("Item[]", "L"), Target::Class, true},
      {MemberType::SystemClassNamed("List"), Target::Class, true},
      {MemberType::SystemClassNamed("List"), Target::String, false},
      {MemberType::SystemClassNamed("Int32[]"), Target::Int32Array, true},
      {MemberType::OfKind(BinaryType::ObjectArray), Target::ObjectArray, true},
      {MemberType::OfKind(BinaryType::ObjectArray), Target::StringArray, false},
      {MemberType::OfKind(BinaryType::StringArray), Target::StringArray, true},
      {MemberType::OfKind(BinaryType::StringArray), Target::Class, false},
      {int32s, Target::Int32Array, true},
      {int32s, Target::SingleArray, false},
      {int32s, Target::ObjectArray, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Graph g;
    // Builds the smallest object of the wanted kind. Its id then goes straight to Fits and also
    // into a class A with one member x, so the rule and the writer are tested on the same pair.
    ObjectId target = 0;
    switch (c.target) {
      case Target::Class: target = g.AddClass({"Item", "L", true, {}}); break;
      case Target::String: target = g.AddString("s"); break;
      case Target::ObjectArray: target = g.AddObjectArray({Null{}}); break;
      case Target::StringArray: target = g.AddStringArray({Null{}}); break;
      case Target::Int32Array: target = g.AddPrimitiveArray(PrimitiveType::Int32, {Primitive{1}}); break;
      case Target::SingleArray: target = g.AddPrimitiveArray(PrimitiveType::Single, {Primitive{1.0f}}); break;
    }
    EXPECT_EQ(Fits(SlotType::Of(c.declared), *g.Find(target)), c.fits) << "case " << i;
    g.SetRoot(g.AddClass({"A", "L", true, {{"x", c.declared, Ref{target}}}}));
    const auto bytes = Encode(g);
    if (!c.fits) {
      EXPECT_EQ(bytes.Error(), "member 'x' of class 'A' refers to an object that does not fit its declared type")
          << "case " << i;
      // A refused graph has no bytes, so there is nothing to give the reader.
      continue;
    }
    ASSERT_TRUE(bytes) << "case " << i << ": " << bytes.Error();
    const auto back = Decode(*bytes);
    EXPECT_TRUE(back) << "case " << i << ": " << back.Error();
  }
  // A Primitive slot holds a value, never an object.
  Graph g;
  // The table holds reference slots alone, so the primitive slot is checked here against a class
  // object.
  EXPECT_FALSE(Fits(SlotType::Of(MemberType::Of(PrimitiveType::Int32)), *g.Find(g.AddClass({"Item", "L", true, {}}))));
}

// Every primitive type, a shared string, an untyped class, string and
// primitive arrays and a list: decoding then re-encoding gives the same bytes,
// and the values read back through the mapping helpers.
TEST(NrbfCodec, RoundTripsEveryKindOfValue) {
  Graph g;
  // Used by both s1 and s2. Decode runs with its default options below, which refuse a second
  // reference to an array, so this also shows that strings may be shared.
  const ObjectId shared = g.AddString("ünïcødé 🐈");
  // Several values are picked to expose a wrong width or sign: 1 << 40 needs more than 32 bits,
  // 4000000000 is too large for a signed Int32, and the cat lies outside the 16-bit character
  // range.
  const std::vector<Primitive> all = {
      true, std::uint8_t{200}, Char{U'🐈'}, Decimal{"-12.50"}, 3.25, std::int16_t{-300}, std::int32_t{-5},
      std::int64_t{1} << 40, std::int8_t{-8}, std::numeric_limits<float>::infinity(), TimeSpan{-7}, DateTime{~0ull},
      std::uint16_t{65535}, std::uint32_t{4000000000u}, std::uint64_t{~0ull}};
  ClassObject wide{"Wide", "Lib", true, {}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The declared type comes from the value itself, so a new entry in the list needs no second
    // table.
    wide.members.push_back({MemberName(i), MemberType::Of(TypeOf(all[i])), all[i]});
  }
  wide.members.push_back({"s1", MemberType::OfKind(BinaryType::String), Ref{shared}});
  wide.members.push_back({"s2", MemberType::OfKind(BinaryType::String), Ref{shared}});
  wide.members.push_back({"none", MemberType::OfKind(BinaryType::Object), Null{}});
  // An Object slot does not say what it holds, so the value must carry its own type in the stream,
  // unlike the bare Int32 of a Primitive slot.
  wide.members.push_back({"boxed", MemberType::OfKind(BinaryType::Object), Primitive{std::int32_t{42}}});
  // With no library this is a system class, and the false leaves its member types out of the
  // stream. The value 2.5 must then bring its type along to be read as a Single.
  const ObjectId loose = g.AddClass({"Loose", std::nullopt, false,
                                     {{"a", MemberType::OfKind(BinaryType::Object), Primitive{2.5f}}}});
  wide.members.push_back({"loose", MemberType::SystemClassNamed("Loose"), Ref{loose}});
  const ObjectId strings = g.AddStringArray({Ref{g.AddString("x")}, Null{}, Null{}});
  wide.members.push_back({"strings", MemberType::OfKind(BinaryType::StringArray), Ref{strings}});
  const ObjectId ints = g.AddPrimitiveArray(PrimitiveType::Int32, {Primitive{1}, Primitive{2}});
  wide.members.push_back({"ints", MemberType{BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, {}}, Ref{ints}});
  std::vector<Value> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(Ref{g.AddClass({"Item", "Lib", true, {{"v", MemberType::Of(PrimitiveType::Int32), Primitive{i}}}})});
  }
  // Five items get the capacity a growing list would have reached, 8, which leaves three null
  // slots after them. The last check of this test counts those 8.
  const ObjectId list = g.AddList("List<Item>", std::nullopt, items, Graph::GrowthCapacity(5), 5);
  wide.members.push_back({"list", MemberType::SystemClassNamed("List<Item>"), Ref{list}});
  g.SetRoot(g.AddClass(std::move(wide)));

  const auto bytes = Encode(g);
  ASSERT_TRUE(bytes) << bytes.Error();
  const auto back = Decode(*bytes);
  ASSERT_TRUE(back) << back.Error();
  const auto again = Encode(*back);
  ASSERT_TRUE(again) << again.Error();
  // Comparing bytes covers what the value checks below do not look at, such as declared types,
  // array forms and spare capacity.
  EXPECT_EQ(*again, *bytes);

  const ClassObject* root = back->FindClass(back->Root());
  ASSERT_NE(root, nullptr);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // std::get throws if the member came back as a reference or a null, so a change of kind fails
    // the test as well as a change of value.
    EXPECT_EQ(std::get<Primitive>(root->Find(MemberName(i))->value), all[i]) << i;
  }
  GraphReader r(*back);
  EXPECT_EQ(r.String(*root, "s1"), "ünïcødé 🐈");
  EXPECT_EQ(r.String(*root, "s2"), "ünïcødé 🐈");
  const ClassObject* looseBack = r.ClassMember(*root, "loose", "Loose");
  ASSERT_NE(looseBack, nullptr);
  EXPECT_FALSE(looseBack->typed);
  EXPECT_EQ(r.Single(*looseBack, "a"), 2.5f);
  const auto listBack = r.List(*root, "list", "Item");
  ASSERT_EQ(listBack.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Int32(*listBack[static_cast<std::size_t>(i)], "v"), i);
  // One check at the end is enough because the reader remembers a failure from any of the reads
  // above.
  EXPECT_TRUE(r.Ok()) << r.Error();
  EXPECT_EQ(back->FindArray(std::get<Ref>(back->FindClass(std::get<Ref>(root->Find("list")->value).id)
                                              ->Find("_items")->value).id)->elements.size(), 8u);
}

TEST(NrbfCodec, RoundTripsNaNBitsAndEmptyArrays) {
  Graph g;
  // A quiet NaN with the payload 123 hex. A conversion that normalized NaNs would drop these bits,
  // and because a NaN does not equal itself, the check below compares bit patterns.
  const float nan = std::bit_cast<float>(0x7FC00123u);
  const ObjectId empty = g.AddObjectArray({});
  g.SetRoot(g.AddClass({"A", "L", true,
                        {{"f", MemberType::Of(PrimitiveType::Single), Primitive{nan}},
                         {"e", MemberType::OfKind(BinaryType::ObjectArray), Ref{empty}}}}));
  const auto back = Decode(*Encode(g));
  ASSERT_TRUE(back) << back.Error();
  const ClassObject* root = back->FindClass(back->Root());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(std::get<Primitive>(root->Find("f")->value))), 0x7FC00123u);
  EXPECT_TRUE(back->FindArray(std::get<Ref>(root->Find("e")->value).id)->elements.empty());
}

// Streams a different conforming writer may produce for the same kind of graph.
TEST(NrbfReader, AcceptsOtherConformingLayouts) {
  {  // the referenced array before its referrer, libraries interleaved, a BinaryArray list
    // The header names object 1 as the root, yet its record comes last. A reader that took the
    // first class for the root would return Item.
    Bytes s;
    s.header(1).lib(2, "Game");
    s.primitiveClass(10, "Item", {{"v", kInt32}}, 2).i32(11);
    // In order: id 4, array type 0 for a single dimension, rank 1, length 4, then the element type
    // with its class name and library.
    s.u8(kBinaryArray).i32(4).u8(0).i32(1).i32(4).u8(kBtClass).str("Item").i32(2);
    // The four slots are a reference to the earlier Item 10, an Item 12 written in place with the
    // value 22, and a run of 2 nulls.
    s.u8(kReference).i32(10).u8(kClassWithId).i32(12).i32(10).i32(22).u8(kNullMultiple256).u8(2);
    s.lib(3, "Other");
    s.u8(kSystemClassWithMembersAndTypes).i32(5).str("List").i32(3).str("_items").str("_size").str("_version");
    s.u8(kBtObjectArray).u8(kBtPrimitive).u8(kBtPrimitive).u8(kInt32).u8(kInt32);
    // The list points at array 4, has a _size of 2 and a _version of 9. The array has 4 slots, so
    // the 2 items expected below show that _size decides how many are returned.
    s.u8(kReference).i32(4).i32(2).i32(9);
    s.u8(kClassWithMembersAndTypes).i32(1).str("Root").i32(1).str("items").u8(kBtSystemClass).str("List").i32(3);
    s.u8(kReference).i32(5);
    s.end();
    const auto g = Decode(s.b);
    ASSERT_TRUE(g) << g.Error();
    GraphReader r(*g);
    const ClassObject* root = r.Root("Root");
    ASSERT_NE(root, nullptr);
    const auto items = r.List(*root, "items", "Item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(r.Int32(*items[0], "v"), 11);
    EXPECT_EQ(r.Int32(*items[1], "v"), 22);
    EXPECT_TRUE(r.Ok()) << r.Error();
  }
  {  // the reference serializer's list: `_items` declared as the class "Item[]"
     // holding a BinaryArray of Item; read, then written back byte for byte
    Bytes s;
    s.header(1).lib(2, "Game");
    s.u8(kSystemClassWithMembersAndTypes).i32(1).str("List`1[[Item]]").i32(3).str("_items").str("_size").str("_version");
    // The extra information follows member order: the class name "Item[]" with library 2, then
    // Int32 twice. No library id ends the head, because this record kind is for system classes.
    s.u8(kBtClass).u8(kBtPrimitive).u8(kBtPrimitive).str("Item[]").i32(2).u8(kInt32).u8(kInt32);
    s.u8(kReference).i32(3).i32(1).i32(1);
    s.u8(kBinaryArray).i32(3).u8(0).i32(1).i32(4).u8(kBtClass).str("Item").i32(2);
    s.u8(kReference).i32(4).u8(kNullMultiple256).u8(3);
    s.primitiveClass(4, "Item", {{"v", kInt32}}, 2).i32(5);
    s.end();
    const auto g = Decode(s.b);
    ASSERT_TRUE(g) << g.Error();
    const ArrayObject* items = g->FindArray(3);
    ASSERT_NE(items, nullptr);
    // The element type must survive decoding. Without it the array could be written back just as a
    // plain object array, and the byte comparison below would fail.
    EXPECT_EQ(items->elementType, MemberType::ClassNamed("Item", "Game"));
    EXPECT_EQ(items->elements.size(), 4u);
    const auto bytes = Encode(*g);
    ASSERT_TRUE(bytes) << bytes.Error();
    EXPECT_EQ(*bytes, s.b);
  }
  {  // members left untyped, their types known out of band: primitives come bare
    Bytes s;
    s.header(1).lib(2, "Game");
    // This record kind lists member names without types, so the stream itself does not say how
    // many bytes a and b take.
    s.u8(kClassWithMembers).i32(1).str("Item").i32(3).str("a").str("b").str("c").i32(2);
    // a is one bare byte and b four. c is typed as Object below, so its 0.5 keeps a record that
    // names its type.
    s.u8(1).i32(-9).u8(kPrimitiveTyped).u8(kSingle).f32(0.5f);
    s.end();
    DecodeOptions known;
    // The decoder asks by class name and member names. Returning nullopt means the types are not
    // known, and the values must then be records, as in the next block.
    known.untypedMembers = [](std::string_view cls, const std::vector<std::string>& names)
        -> std::optional<std::vector<MemberType>> {
      if (cls != "Item" || names.size() != 3) return std::nullopt;
      return std::vector{MemberType::Of(PrimitiveType::Boolean), MemberType::Of(PrimitiveType::Int32),
                         MemberType::OfKind(BinaryType::Object)};
    };
    const auto g = Decode(s.b, known);
    ASSERT_TRUE(g) << g.Error();
    GraphReader r(*g);
    const ClassObject* item = r.Root("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(r.Bool(*item, "a"));
    EXPECT_EQ(r.Int32(*item, "b"), -9);
    EXPECT_EQ(r.Single(*item, "c"), 0.5f);
    EXPECT_TRUE(r.Ok()) << r.Error();
    // Encoding takes no such callback, so the types learned while decoding must be kept in the
    // graph for a and b to be written bare again.
    EXPECT_EQ(*Encode(*g), s.b);
    EXPECT_FALSE(Decode(s.b)) << "without that knowledge the bare values are no records";
  }
  {  // untyped members as MemberPrimitiveTyped, an inline nested object with a negative id
    Bytes s;
    s.header(1).lib(2, "Game");
    s.u8(kClassWithMembers).i32(1).str("Root").i32(3).str("n").str("f").str("child").i32(2);
    s.u8(kPrimitiveTyped).u8(kInt32).i32(-4).u8(kPrimitiveTyped).u8(kSingle).f32(0.25f);
    // The child is written where its value belongs, not referenced, and its id is negative. A
    // check that ids are positive would wrongly refuse it.
    s.primitiveClass(-7, "Item", {{"v", kBoolean}}, 2).u8(1);
    s.end();
    const auto g = Decode(s.b);
    ASSERT_TRUE(g) << g.Error();
    GraphReader r(*g);
    const ClassObject* root = r.Root("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(r.Int32(*root, "n"), -4);
    EXPECT_EQ(r.Single(*root, "f"), 0.25f);
    const ClassObject* child = r.ClassMember(*root, "child", "Item");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(r.Bool(*child, "v"));
    EXPECT_TRUE(r.Ok()) << r.Error();
  }
}

TEST(NrbfReader, SharedObjectsPassOnlyWhenATreeIsNotRequired) {
  Bytes s;
  s.header(1).lib(2, "L");
  s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(2).str("x").str("y").u8(kBtObjectArray).u8(kBtObjectArray).i32(2);
  // The mark is on the second reference. The first is legal by itself, so the error has to point
  // at the one that makes object 3 shared.
  s.u8(kReference).i32(3).here().u8(kReference).i32(3);
  s.u8(kArrayObject).i32(3).i32(0).end();
  EXPECT_EQ(Decode(s.b).Error(), "object 3 is referenced more than once at byte " + std::to_string(s.mark));
  DecodeOptions dag;
  // The same bytes pass once sharing is allowed, so it was the tree rule that refused them and not
  // some other flaw in the stream.
  dag.requireTree = false;
  EXPECT_TRUE(Decode(s.b, dag));
}

struct BadCase {
  const char* name;
  // Its mark must stand where the error is expected. Bytes::here sets it during building, and a
  // later call replaces an earlier one.
  Bytes stream;
  std::string error;  // the whole message but its offset, which is stream.mark
};

// A class A{x: Object} in library 2 whose member value is what `member` adds.
Bytes OneMember(int memberType, const std::function<void(Bytes&)>& member, int extra = -1) {
  Bytes s;
  s.header(1).lib(2, "L");
  s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(1).str("x").u8(memberType);
  // Extra type information, where a member type has any, lies between the type byte and the
  // library id; -1 leaves it out.
  if (extra >= 0) s.u8(extra);
  s.i32(2);
  // The callback writes into the stream that already holds the head, so a mark it sets is an
  // offset from the very start. No end record is added here; a case that needs one writes it
  // itself.
  member(s);
  return s;
}

std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  // Takes the stream by value because the chained calls return a reference to a temporary that is
  // gone after the statement.
  auto add = [&](const char* name, Bytes s, std::string error) { cases.push_back({name, std::move(s), std::move(error)}); };

  add("empty", Bytes{}.here(), "unexpected end of data reading the stream header");
  add("wrong header", Bytes{}.here().u8(kLibrary).i32(1), "not an NRBF stream: the first record is BinaryLibrary (12), expected SerializedStreamHeader");
  // The mark comes after the record type, root id and header id, so the expected offset is 1 + 4 +
  // 4 = 9, where the major version begins.
  add("wrong version", Bytes{}.u8(kHeader).i32(1).i32(-1).here().i32(2).i32(0).end(), "unsupported format version 2.0");
  add("no root", Bytes{}.u8(kHeader).here().i32(0).i32(-1).i32(1).i32(0).end(), "the header names no root object (id 0)");
  { Bytes s; s.header(1).here().u8(99);
    add("unknown record type", s, "unknown record type 99 outside any object"); }
  { Bytes s; s.header(1).here().u8(kMethodCall);
    add("remoting call record", s, "unexpected MethodCall record outside any object"); }
  { Bytes s; s.header(1).here().u8(kReference).i32(1);
    add("reference outside any object", s, "unexpected MemberReference record outside any object"); }
  add("unknown record in a member", OneMember(kBtObject, [](Bytes& s) { s.here().u8(42); }),
      "unknown record type 42 in member 'x' of class 'A'");
  add("end inside an object", OneMember(kBtObject, [](Bytes& s) { s.here().u8(kEnd); }),
      "unexpected MessageEnd record in member 'x' of class 'A'");
  add("unknown reference", OneMember(kBtObject, [](Bytes& s) { s.here().u8(kReference).i32(9).end(); }),
      "reference to unknown object id 9");
  add("invalid reference id", OneMember(kBtObject, [](Bytes& s) { s.here().u8(kReference).i32(-1); }),
      "reference to invalid object id -1");
  // The null fills member x first, so the string stands outside the object and its reuse of id 1
  // is the sole fault.
  add("duplicate id", OneMember(kBtObject, [](Bytes& s) { s.u8(kNull).here().u8(kObjectString).i32(1).str("a"); }),
      "duplicate object id 1");
  { Bytes s; s.header(1).lib(2, "L");
    s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(1).str("next").u8(kBtClass).str("A").i32(2).i32(2);
    s.u8(kReference).i32(3);
    s.u8(kClassWithId).i32(3).i32(1).here().u8(kReference).i32(1).end();
    // Object 1 refers to 3 and 3 back to 1. The mark is on the second reference, the one that
    // closes the ring.
    add("reference cycle", s, "reference cycle: object 3 refers back to object 1"); }
  add("self reference", OneMember(kBtObject, [](Bytes& s) { s.here().u8(kReference).i32(1).end(); }),
      "reference cycle: object 1 refers back to object 1");
  // Objects may come in any order, so a missing root can be known no earlier than the end record,
  // and that is where the error points.
  add("root never defined", Bytes{}.header(5).here().end(), "root object id 5 is never defined");
  { Bytes s; s.header(1).u8(kObjectString).i32(1).here().u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07);
    // A length is stored in groups of 7 bits, lowest first. Four FF bytes give 28 one bits and 07
    // adds three more, making 2147483647.
    add("string length far beyond the limit", s, "string of 2147483647 bytes exceeds the limit of 1048576"); }
  { Bytes s; s.header(1).u8(kObjectString).i32(1).here().u8(0xE8).u8(0x07).str("abc");
    // E8 07 is 104 + 7 * 128 = 1000, which is within the limit but more than the bytes that
    // follow.
    add("string length beyond the file", s, "string of 1000 bytes runs past the end of data"); }
  { Bytes s; s.header(1).u8(kObjectString).i32(1).here().u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x10);
    // The fifth byte can add just the top 4 bits of a 32-bit length. 10 hex would set a bit above
    // them.
    add("malformed string length", s, "malformed length of string"); }
  { Bytes s; s.header(1).u8(kObjectString).i32(1).here().u8(2).u8(0xC0).u8(0xAF).end();
    add("overlong UTF-8", s, "string is not valid UTF-8"); }
  { Bytes s; s.header(1).lib(2, "L").here().u8(kClassWithMembersAndTypes).i32(1).str("A").i32(0x7FFFFFFF);
    // The count must be compared with the bytes left before anything is sized by it, or a few
    // bytes could ask for two billion members.
    add("member count beyond the file", s, "member count 2147483647 runs past the end of data"); }
  { Bytes s; s.header(1).here().u8(kArrayObject).i32(1).i32(0x7FFFFFFF).u8(kNullMultiple).i32(0x7FFFFFFF).end();
    // Unlike a member, a null costs no bytes of its own: one short run could fill the whole array.
    // Comparing with the bytes left would not help here, so the total number of slots is limited.
    add("array length beyond the limit", s, "the graph holds more than 262144 member and array slots"); }
  { Bytes s; s.header(1).here().u8(kArrayPrimitive).i32(1).i32(1000000).u8(kInt32).i32(5).end();
    // A million Int32 values need 4000000 bytes, and the stream ends 5 bytes after the element
    // type.
    add("primitive array beyond the file", s, "array of 1000000 Int32 values runs past the end of data"); }
  { Bytes s; s.header(1).here().u8(kArrayObject).i32(1).i32(-3);
    add("negative array length", s, "negative array length -3"); }
  { Bytes s; s.header(1).u8(kArrayObject).i32(1).i32(2).here().u8(kNullMultiple).i32(5).end();
    // The array has room for 2, so the run is measured against the slots still open. Writing it
    // without that check would go past the array.
    add("null run past the array", s, "run of 5 nulls does not fit array 1 (2 slots left)"); }
  add("null run in a class", OneMember(kBtObject, [](Bytes& s) { s.here().u8(kNullMultiple256).u8(1); }),
      "unexpected ObjectNullMultiple256 record in member 'x' of class 'A' (null runs belong in arrays)");
  add("primitive in a string member", OneMember(kBtString, [](Bytes& s) { s.here().u8(kPrimitiveTyped).u8(kInt32).i32(1); }),
      "primitive value in member 'x' of class 'A', which is declared String");
  { Bytes s; s.header(1).lib(2, "L");
    s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(1).str("x").u8(kBtClass).str("Item").i32(2).i32(2);
    s.here().u8(kArrayObject).i32(3).i32(0).end();
    add("array in a member declared as a class that is no array", s,
        "reference to object 3 (an object array) in a slot declared Class"); }
  add("reference of the wrong kind",
      OneMember(kBtObjectArray, [](Bytes& s) { s.here().u8(kObjectString).i32(3).str("no").end(); }),
      "reference to object 3 (a string) in a slot declared ObjectArray");
  { Bytes s; s.header(1).lib(2, "L");
    s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(1).str("x").u8(kBtPrimitive).here().u8(4).i32(2);
    add("unused primitive type", s, "invalid primitive type 4"); }
  { Bytes s; s.header(1).lib(2, "L");
    s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(1).str("x").here().u8(9);
    add("unknown member type", s, "unknown member type 9 for member 'x'"); }
  { Bytes s; s.header(1).u8(kClassWithMembersAndTypes).i32(1).str("A").i32(0).here().i32(7);
    add("unknown library", s, "class 'A' names unknown library id 7"); }
  { Bytes s; s.header(1).lib(2, "L").here().lib(2, "M");
    add("duplicate library", s, "duplicate library id 2"); }
  { Bytes s; s.header(1).here().u8(kClassWithId).i32(1).i32(42);
    add("unknown class metadata", s, "ClassWithId refers to unknown class metadata id 42"); }
  { Bytes s; s.header(1).lib(2, "L").primitiveClass(1, "A", {{"b", kBoolean}}, 2).here().u8(2).end();
    add("boolean that is neither", s, "Boolean value 2 is neither 0 nor 1"); }
  { Bytes s; s.header(1).u8(kObjectString).i32(1).str("a").end().here().u8(0);
    // The graph is complete here, so the one extra byte is what makes the stream invalid.
    add("trailing bytes", s, "1 trailing bytes after MessageEnd"); }
  { Bytes s; s.header(1).here().u8(kBinaryArray).i32(1).u8(2).i32(2);
    add("rectangular array", s, "only single-dimension arrays are supported (rank 2)"); }
  { // 300 objects nested inline, each the only member of the one before
    Bytes s; s.header(1).lib(2, "L");
    s.u8(kClassWithMembersAndTypes).i32(1).str("A").i32(1).str("x").u8(kBtObject).i32(2);
    // Object 1 comes from the head and the loop adds 2 to 256, which makes exactly 256 levels.
    // Object 257 is the first past the limit, so the mark goes there.
    for (int i = 2; i <= 256; ++i) s.u8(kClassWithId).i32(i).i32(1);
    s.here().u8(kClassWithId).i32(257).i32(1);
    add("nesting too deep", s, "objects nested more than 256 deep"); }
  return cases;
}

TEST(NrbfReader, RejectsEachMalformedStreamWithOneClearMessage) {
  for (const BadCase& c : BadCases()) {
    const auto g = Decode(c.stream.b);
    EXPECT_FALSE(g) << c.name;
    // Comparing the whole text, offset included, also catches a reader that finds the right fault
    // but reports it in the wrong place.
    EXPECT_EQ(g.Error(), c.error + " at byte " + std::to_string(c.stream.mark)) << c.name;
  }
}

TEST(NrbfReader, RejectsEveryTruncation) {
  const std::vector<std::uint8_t> whole = BoxBytes();
  // If the uncut stream failed too, the loop below would prove nothing.
  ASSERT_TRUE(Decode(whole));
  // The longest cut lacks just the final end record, so a stream whose objects are complete is
  // still refused without it.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    const auto g = Decode(cut);
    ASSERT_FALSE(g) << n;
    // The wording depends on where the cut falls, "unexpected end of data" or "runs past the end
    // of data", so just the part they share is compared.
    EXPECT_NE(g.Error().find("end of data"), std::string::npos) << n << ": " << g.Error();
  }
}

TEST(GraphReader, NamesTheFirstMismatchBetweenGraphAndRecord) {
  const Graph g = BoxGraph();
  struct Case {
    const char* name;
    // Receives the reader and the Box root and makes the failing read; the value it returns is of
    // no interest.
    std::function<void(GraphReader&, const ClassObject&)> read;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wrong member type", [](GraphReader& r, const ClassObject& c) { r.Single(c, "count"); },
       "member 'count' of class 'Box' should be Single but is Int32"},
      {"missing member", [](GraphReader& r, const ClassObject& c) { r.Bool(c, "absent"); },
       "member 'absent' of class 'Box' is missing"},
      {"not a list", [](GraphReader& r, const ClassObject& c) { r.List(c, "items", "Item"); },
       "member 'items' of class 'Box' should refer to a list but refers to an object array"},
      {"string read as class", [](GraphReader& r, const ClassObject& c) { r.ClassMember(c, "label", "Item"); },
       "member 'label' of class 'Box' should refer to class 'Item' but refers to a string"},
      {"first failure kept", [](GraphReader& r, const ClassObject& c) { r.Int32(c, "flag"); r.Int32(c, "label"); },
       "member 'flag' of class 'Box' should be Int32 but is Boolean"},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, because a kept failure would hide the next one.
    GraphReader r(g);
    const ClassObject* root = r.Root("Box");
    ASSERT_NE(root, nullptr);
    c.read(r, *root);
    EXPECT_EQ(r.Error(), c.error) << c.name;
  }
  // Asking for the wrong class yields a null pointer as well as an error, so callers must check
  // the pointer before reading members.
  GraphReader wrongRoot(g);
  EXPECT_EQ(wrongRoot.Root("PlayerData"), nullptr);
  EXPECT_EQ(wrongRoot.Error(), "the root object is class 'Box', expected 'PlayerData'");
}

TEST(GraphReader, ChecksTheListLayout) {
  struct Case {
    std::int32_t size;
    // False puts a null in the first slot. With a _size of 1 the list then counts a null as an
    // item, which is an error, while the null in the second slot is spare room.
    bool itemInFirstSlot;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {3, true, "the list in member 'xs' of class 'R' has _size 3 but room for 2"},
           {-1, true, "the list in member 'xs' of class 'R' has _size -1 but room for 2"},
           {1, false, "the list in member 'xs' of class 'R' at index 0 should be class 'Item' but is null"},
           {1, true, ""}}) {
    Graph g;
    const Value first = c.itemInFirstSlot ? Value{Ref{g.AddClass({"Item", "L", true, {}})}} : Value{Null{}};
    const ObjectId items = g.AddObjectArray({first, Null{}});
    // Built by hand so that _size can contradict the array, which has 2 slots in each case. A size
    // of 3 is too many and -1 is below zero; both report "room for 2".
    const ObjectId list = g.AddClass({"List", std::nullopt, true,
                                      {{"_items", MemberType::OfKind(BinaryType::ObjectArray), Ref{items}},
                                       {"_size", MemberType::Of(PrimitiveType::Int32), Primitive{c.size}},
                                       {"_version", MemberType::Of(PrimitiveType::Int32), Primitive{0}}}});
    g.SetRoot(g.AddClass({"R", "L", true, {{"xs", MemberType::SystemClassNamed("List"), Ref{list}}}}));
    GraphReader r(g);
    const auto got = r.List(*r.Root("R"), "xs", "Item");
    EXPECT_EQ(r.Error(), c.error) << c.size;
    // A list that fails its checks comes back empty, not partly filled. The good case has a _size
    // of 1 and returns one item from the two slots.
    EXPECT_EQ(got.size(), c.error.empty() ? 1u : 0u);
  }
}

}  // namespace
}  // namespace hc::nrbf
