#pragma once

// Hand-assembles MS-NRBF streams byte by byte, straight from the record
// layouts, so tests can say what a conforming stream looks like without going
// through our own writer.

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hc::nrbf::test {

enum Rec : std::uint8_t {
  kHeader = 0, kClassWithId = 1, kSystemClassWithMembers = 2, kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4, kClassWithMembersAndTypes = 5, kObjectString = 6,
  kBinaryArray = 7, kPrimitiveTyped = 8, kReference = 9, kNull = 10, kEnd = 11, kLibrary = 12,
  kNullMultiple256 = 13, kNullMultiple = 14, kArrayPrimitive = 15, kArrayObject = 16,
  kArrayString = 17, kMethodCall = 21,
};
// Member types and primitive types used in the tests.
enum MemberTypeByte : std::uint8_t { kBtPrimitive = 0, kBtString = 1, kBtObject = 2, kBtSystemClass = 3, kBtClass = 4, kBtObjectArray = 5 };
enum PrimitiveByte : std::uint8_t { kBoolean = 1, kInt32 = 8, kSingle = 11 };

struct Bytes {
  std::vector<std::uint8_t> b;
  std::size_t mark = 0;  // an offset a test wants to point at

  Bytes& u8(int v) { b.push_back(static_cast<std::uint8_t>(v)); return *this; }
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) u8((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& f32(float v) { return i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
  Bytes& str(std::string_view s) {  // LengthPrefixedString, lengths < 128 here
    u8(static_cast<int>(s.size()));
    for (char c : s) u8(static_cast<unsigned char>(c));
    return *this;
  }
  Bytes& here() { mark = b.size(); return *this; }
  Bytes& header(std::int32_t root = 1) { return u8(kHeader).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& lib(std::int32_t id, std::string_view name) { return u8(kLibrary).i32(id).str(name); }
  Bytes& end() { return u8(kEnd); }
  // ClassWithMembersAndTypes head for a class whose members are all primitives.
  Bytes& primitiveClass(std::int32_t id, std::string_view name, std::initializer_list<std::pair<std::string_view, int>> members,
                        std::int32_t library) {
    u8(kClassWithMembersAndTypes).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members) str(m.first);
    for (std::size_t i = 0; i < members.size(); ++i) u8(kBtPrimitive);
    for (const auto& m : members) u8(m.second);
    return i32(library);
  }
};

}  // namespace hc::nrbf::test
