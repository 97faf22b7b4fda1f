/*
 * Names record numbers for messages and converts between UTF-8 bytes and code points. IsValidUtf8
 * walks a string by the lengths DecodeUtf8 returns. Decoding and encoding refuse the same values,
 * so whatever EncodeUtf8 appends decodes back to the same code.
 */
#include "platform/storage/backend/NrbfWire.h"

namespace hc::nrbf::wire {

std::string_view RecordName(std::uint8_t type) {
  switch (static_cast<Record>(type)) {
    case Record::SerializedStreamHeader: return "SerializedStreamHeader";
    case Record::ClassWithId: return "ClassWithId";
    case Record::SystemClassWithMembers: return "SystemClassWithMembers";
    case Record::ClassWithMembers: return "ClassWithMembers";
    case Record::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case Record::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case Record::BinaryObjectString: return "BinaryObjectString";
    case Record::BinaryArray: return "BinaryArray";
    case Record::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case Record::MemberReference: return "MemberReference";
    case Record::ObjectNull: return "ObjectNull";
    case Record::MessageEnd: return "MessageEnd";
    case Record::BinaryLibrary: return "BinaryLibrary";
    case Record::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case Record::ObjectNullMultiple: return "ObjectNullMultiple";
    case Record::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case Record::ArraySingleObject: return "ArraySingleObject";
    case Record::ArraySingleString: return "ArraySingleString";
    case Record::MethodCall: return "MethodCall";
    case Record::MethodReturn: return "MethodReturn";
  }
  return "unknown";
}

// The lead byte gives the length and the top bits, and each further byte adds six bits: E2 82 AC
// starts as 2, becomes 0x82, then 0x20AC. When 0 is returned, `code` may hold a partial value, so
// test the length first.
std::size_t DecodeUtf8(std::string_view s, char32_t& code) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop so that s[i] stays inside the view.
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  // `min` is the smallest value that needs `len` bytes, which catches overlong forms: C0 80
  // decodes to 0, below 0x80.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return len;
}

bool IsValidUtf8(std::string_view s) {
  while (!s.empty()) {
    char32_t code = 0;
    const std::size_t n = DecodeUtf8(s, code);
    // Must stop here, as removing 0 bytes would loop forever.
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

bool EncodeUtf8(char32_t code, std::string& out) {
  // Tested before anything is appended, so `out` is unchanged when this returns false.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // U+1F600 becomes F0 9F 98 80: the shifts by 18, 12, 6 and 0 leave 0, 0x1F, 0x18 and 0.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return true;
}

}  // namespace hc::nrbf::wire
