#pragma once

// Shared by the reader and the writer only: record numbers and UTF-8 rules of
// the format. Not part of the storage API.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hc::nrbf::wire {

// RecordTypeEnumeration.
enum class Record : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// BinaryArrayTypeEnumeration.
enum class ArrayShape : std::uint8_t {
  Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5,
};

// The record's name for messages; "unknown" for numbers the format lacks.
std::string_view RecordName(std::uint8_t type);

// Length in bytes of the well-formed UTF-8 sequence starting at s[0] (no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0 when malformed or
// cut short. Writes the scalar value to `code`.
std::size_t DecodeUtf8(std::string_view s, char32_t& code);
bool IsValidUtf8(std::string_view s);
// Appends the UTF-8 form of `code`; false for surrogates and values past U+10FFFF.
bool EncodeUtf8(char32_t code, std::string& out);

}  // namespace hc::nrbf::wire
