/*
 * Decodes a byte span holding an NRBF stream into a Graph in one forward pass, then checks the
 * references between the objects it found. Parse reads the header and then loops: while frames_
 * holds an unfinished object, Step fills one slot of the top frame, otherwise the next top-level
 * record is read. An object written inside another becomes a new frame, so nesting uses frames_
 * and not the call stack. A slot that refers to another object stores only its id, and an Edge is
 * noted beside it, because the target may come later in the stream; Check settles those edges once
 * parsing has ended. Readers report trouble through Fail, which keeps the first message, and pass
 * false up to Run.
 */
#include "platform/storage/NrbfReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/storage/backend/NrbfWire.h"

namespace hc::nrbf {

namespace {

using wire::Record;

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '\'').append(s).append(1, '\'');
  return out;
}

// "Int32 value" and the like, for messages about a value being read; made once,
// since every primitive read names one.
std::string_view ValueName(PrimitiveType type) {
  static const auto names = [] {
    std::array<std::string, 19> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = std::string(Name(static_cast<PrimitiveType>(i))) + " value";
    }
    return out;
  }();
  const auto i = static_cast<std::size_t>(type);
  // The view points into the static array, so it stays valid after the return. A type past the
  // table gets the plain word "value".
  return i < names.size() ? std::string_view(names[i]) : std::string_view("value");
}

// Lower bound on the encoded bytes of one value. BeginArray uses it to refuse a length the
// remaining data cannot hold before it reserves memory, so a figure here must never exceed the
// real minimum.
std::size_t MinSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 1;  // Boolean, Byte, SByte; Char and Decimal take at least one
  }
}

// Works by elimination: once string and class are ruled out, std::get takes the body as an array.
std::string KindOf(const Object& o) {
  if (std::holds_alternative<StringObject>(o.body)) return "a string";
  if (const auto* c = std::get_if<ClassObject>(&o.body)) return "class " + Quote(c->name);
  const auto& a = std::get<ArrayObject>(o.body);
  switch (a.kind) {
    case ArrayKind::Object: return "an object array";
    case ArrayKind::String: return "a string array";
    case ArrayKind::Primitive: return "a " + std::string(Name(a.primitive)) + " array";
  }
  return "an object";
}

// The shape of a class, stored once when a record spells out its member names. Later ClassWithId
// records reach it through layoutOf_ and reuse it for further instances.
struct Layout {
  std::string name;
  // Stays empty for the two system class records, which carry no library id.
  std::optional<std::string> library;
  // False when the record gave no member types; `types` then comes from the untypedMembers option
  // or defaults to Object for each member.
  bool typed = true;
  std::vector<std::string> names;
  std::vector<MemberType> types;
  std::vector<SlotType> slots;  // from `types`, once per layout rather than per object
  // An object of this layout before its values are read: each one starts as a copy.
  ClassObject blank;
};

// One reference found in a slot, checked once every object is known.
struct Edge {
  ObjectId from = 0;
  std::size_t slot = 0;
  ObjectId to = 0;
  // Where the referring record starts, kept so that a failure found after parsing can still point
  // at the right byte.
  std::size_t offset = 0;
  // Copied from the slot, because the frame that held it is gone by the time Check runs.
  SlotType expect;
};

// An object whose slots are still being read.
struct Frame {
  Object object;
  bool isClass = true;
  std::size_t layout = 0;  // classes
  SlotType element;        // arrays
  std::size_t count = 0;
  // Index of the slot to fill next. The object is complete when this equals `count`, which for an
  // empty class or array is true from the start.
  std::size_t next = 0;
};

// Good for one run only: Run moves the graph out, and the position, ids and frames are not reset.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> data, const DecodeOptions& options) : data_(data), options_(options) {}

  Expected<Graph> Run() {
    // Check needs a fully parsed graph, so the short circuit matters: it is skipped when Parse
    // fails, and error_ then holds the parse message.
    if (!Parse() || !Check()) return Expected<Graph>::Fail(error_);
    graph_.SetRoot(root_);
    return std::move(graph_);
  }

 private:
  // --- failure and raw reads -------------------------------------------------
  bool Fail(const std::string& what, std::size_t at) {
    // Only the first failure is kept, since it sits closest to the cause.
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at);
    return false;
  }
  // The subtraction is unsigned and would wrap if pos_ passed the end, so readers must check the
  // bytes left before they advance.
  std::size_t Left() const { return data_.size() - pos_; }
  bool Need(std::size_t n, std::string_view what, std::size_t at) {
    if (Left() < n) return Fail("unexpected end of data reading " + std::string(what), at);
    return true;
  }
  template <class T>
  bool Le(T& out, std::string_view what) {
    if (!Need(sizeof(T), what, pos_)) return false;
    // Builds the value in the unsigned type, lowest byte first, so the result does not depend on
    // the host's byte order. The bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 300. pos_ moves only
    // after all the bytes are known to be there.
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      u = static_cast<decltype(u)>(u | (static_cast<decltype(u)>(data_[pos_ + i]) << (8 * i)));
    }
    pos_ += sizeof(T);
    out = static_cast<T>(u);
    return true;
  }
  bool U8(std::uint8_t& out, std::string_view what) { return Le(out, what); }
  bool I32(std::int32_t& out, std::string_view what) { return Le(out, what); }

  // Reads a length prefix, then that many bytes of UTF-8. The prefix holds seven bits per byte,
  // low group first, with the high bit set while more follow: AC 02 gives 44 + (2 << 7) = 300.
  bool Text(std::string& out, std::string_view what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      if (Left() == 0) return Fail("unexpected end of data reading " + std::string(what) + " length", pos_);
      const std::uint8_t b = data_[pos_++];
      // The fifth byte is shifted by 28, so a value up to 7 keeps the length within 2^31 - 1. The
      // test also refuses a set continuation bit there, which is what guarantees that the loop
      // ends.
      if (i == 4 && b > 0x07) return Fail("malformed length of " + std::string(what), at);
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Both length tests come before the copy, so a huge claimed length costs no allocation.
    if (length > options_.limits.maxStringBytes) {
      return Fail(std::string(what) + " of " + std::to_string(length) + " bytes exceeds the limit of " +
                      std::to_string(options_.limits.maxStringBytes),
                  at);
    }
    if (length > Left()) {
      return Fail(std::string(what) + " of " + std::to_string(length) + " bytes runs past the end of data", at);
    }
    out.assign(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    if (!wire::IsValidUtf8(out)) return Fail(std::string(what) + " is not valid UTF-8", at);
    return true;
  }

  // Reads the raw bytes of one value, with no record byte in front. Step calls it for slots
  // declared primitive and for the payload of MemberPrimitiveTyped, and both need a type that
  // takes the same number of bytes here as in the stream, or the reads that follow would be out of
  // step.
  bool ReadPrimitive(PrimitiveType type, Primitive& out) {
    const std::size_t at = pos_;
    const std::string_view what = ValueName(type);
    switch (type) {
      case PrimitiveType::Boolean: {
        std::uint8_t b = 0;
        if (!U8(b, what)) return false;
        // A byte other than 0 or 1 is refused rather than taken as true.
        if (b > 1) return Fail("Boolean value " + std::to_string(b) + " is neither 0 nor 1", at);
        out = b == 1;
        return true;
      }
      case PrimitiveType::Byte: return Read<std::uint8_t>(out, what);
      case PrimitiveType::SByte: return Read<std::int8_t>(out, what);
      case PrimitiveType::Int16: return Read<std::int16_t>(out, what);
      case PrimitiveType::UInt16: return Read<std::uint16_t>(out, what);
      case PrimitiveType::Int32: return Read<std::int32_t>(out, what);
      case PrimitiveType::UInt32: return Read<std::uint32_t>(out, what);
      case PrimitiveType::Int64: return Read<std::int64_t>(out, what);
      case PrimitiveType::UInt64: return Read<std::uint64_t>(out, what);
      case PrimitiveType::Single: {
        std::uint32_t bits = 0;
        if (!Le(bits, what)) return false;
        // Takes the bits as they are instead of converting the number: 0x3F800000 becomes 1.0f.
        out = std::bit_cast<float>(bits);
        return true;
      }
      case PrimitiveType::Double: {
        std::uint64_t bits = 0;
        if (!Le(bits, what)) return false;
        out = std::bit_cast<double>(bits);
        return true;
      }
      case PrimitiveType::TimeSpan: {
        std::int64_t ticks = 0;
        if (!Le(ticks, what)) return false;
        out = TimeSpan{ticks};
        return true;
      }
      case PrimitiveType::DateTime: {
        std::uint64_t raw = 0;
        if (!Le(raw, what)) return false;
        out = DateTime{raw};
        return true;
      }
      case PrimitiveType::Char: {
        // Checked first so that a stream ending here is reported as missing data and not as bad
        // UTF-8.
        if (!Need(1, what, at)) return false;
        char32_t code = 0;
        // A character's length is known only once its first byte is decoded, so the decoder is
        // given all the remaining bytes and returns how many it used.
        const std::string_view rest(reinterpret_cast<const char*>(data_.data() + pos_), Left());
        const std::size_t n = wire::DecodeUtf8(rest, code);
        if (n == 0) return Fail("Char value is not a valid UTF-8 character", at);
        pos_ += n;
        out = Char{code};
        return true;
      }
      case PrimitiveType::Decimal: {
        Decimal d;
        // A Decimal is stored as length-prefixed text. Only the string checks in Text apply; the
        // digits are not parsed here.
        if (!Text(d.text, "Decimal value")) return false;
        out = std::move(d);
        return true;
      }
      // Neither has a raw value form, so they end in the failure below the switch.
      case PrimitiveType::Null:
      case PrimitiveType::String: break;
    }
    return Fail("invalid primitive type " + std::to_string(static_cast<int>(type)), at);
  }
  // Reads with the exact integer type T, so the value reaches `out` with the width and sign the
  // stream declared.
  template <class T>
  bool Read(Primitive& out, std::string_view what) {
    T v{};
    if (!Le(v, what)) return false;
    out = v;
    return true;
  }

  bool PrimitiveTypeByte(PrimitiveType& out, std::string_view what) {
    const std::size_t at = pos_;
    std::uint8_t raw = 0;
    if (!U8(raw, what)) return false;
    // The byte is tested before the cast, so callers can pass the result to ReadPrimitive or
    // MinSize without checking it again.
    if (!IsValuePrimitive(raw)) return Fail("invalid " + std::string(what) + " " + std::to_string(raw), at);
    out = static_cast<PrimitiveType>(raw);
    return true;
  }

  // --- bookkeeping --------------------------------------------------------
  bool Claim(ObjectId id, std::size_t at) {
    // Ids are claimed when a record starts, before its contents are read, so a nested object
    // cannot reuse the id of one still open around it. Negative ids pass here, but MemberReference
    // accepts only positive ones, so such an object can be linked only where it is written inline.
    if (id == 0) return Fail("object id 0 is not allowed", at);
    if (!ids_.insert(id).second) return Fail("duplicate object id " + std::to_string(id), at);
    return true;
  }
  bool Charge(std::size_t slots, std::size_t at) {
    // A running total over all classes and arrays, to be charged before the slots are allocated.
    // It is needed beside the byte checks because a short null run can fill a great many slots.
    // With a limit of 100, 90 used plus 10 more passes and plus 11 fails.
    used_ += slots;
    if (used_ > options_.limits.maxSlots) {
      return Fail("the graph holds more than " + std::to_string(options_.limits.maxSlots) +
                      " member and array slots",
                  at);
    }
    return true;
  }
  // `who()` names the slot or class for a message; it runs only on a failure.
  template <class Who>
  bool LibraryName(std::int32_t id, std::string& out, const Who& who, std::size_t at) {
    // The library record must come earlier in the stream than the class or type that names it;
    // there is no second look after parsing.
    const auto it = libraries_.find(id);
    if (it == libraries_.end()) return Fail(who() + " names unknown library id " + std::to_string(id), at);
    out = it->second;
    return true;
  }

  // The record byte has already been consumed. Parse calls this between objects and Step calls it
  // in the middle of one.
  bool ReadLibrary(std::size_t at) {
    std::int32_t id = 0;
    std::string name;
    if (!I32(id, "library id") || !Text(name, "library name")) return false;
    if (id <= 0) return Fail("library id " + std::to_string(id) + " is not positive", at);
    if (!libraries_.emplace(id, std::move(name)).second) return Fail("duplicate library id " + std::to_string(id), at);
    return true;
  }

  // ClassInfo: id, name, member names.
  bool ReadClassInfo(Layout& layout, ObjectId& id, std::size_t at) {
    std::int32_t count = 0;
    if (!I32(id, "object id") || !Claim(id, at) || !Text(layout.name, "class name") || !I32(count, "member count")) {
      return false;
    }
    if (count < 0) return Fail("negative member count " + std::to_string(count), at);
    // Each name takes at least one byte for its length prefix, so a count above the bytes left
    // cannot be met. Testing it here keeps the resize below from growing on a false count.
    if (static_cast<std::size_t>(count) > Left()) {
      return Fail("member count " + std::to_string(count) + " runs past the end of data", at);
    }
    if (!Charge(static_cast<std::size_t>(count), at)) return false;
    layout.names.resize(static_cast<std::size_t>(count));
    for (std::string& name : layout.names) {
      if (!Text(name, "member name")) return false;
    }
    return true;
  }

  // BinaryTypeEnum plus its additional info, for a member or array elements.
  template <class Who>
  bool ReadTypeEnum(MemberType& type, const Who& who) {
    const std::size_t at = pos_;
    std::uint8_t raw = 0;
    if (!U8(raw, "member type")) return false;
    // Keeps the cast within the known kinds, since ReadTypeInfo and the slot types branch on the
    // result.
    if (raw > 7) return Fail("unknown member type " + std::to_string(raw) + " for " + who(), at);
    type.binaryType = static_cast<BinaryType>(raw);
    return true;
  }
  template <class Who>
  bool ReadTypeInfo(MemberType& type, const Who& who) {
    const std::size_t at = pos_;
    // What follows the type byte depends on the kind: a primitive type byte, a class name, or a
    // class name with a library id. The kinds under default carry nothing more, so nothing is read
    // for them.
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: return PrimitiveTypeByte(type.primitive, "primitive type");
      case BinaryType::SystemClass: return Text(type.className, "class name");
      case BinaryType::Class: {
        std::int32_t lib = 0;
        std::string name;
        if (!Text(type.className, "class name") || !I32(lib, "library id") || !LibraryName(lib, name, who, at)) {
          return false;
        }
        type.library = std::move(name);
        return true;
      }
      default: return true;
    }
  }
  bool ReadMemberTypes(Layout& layout) {
    // Two loops are needed because the stream lists the type bytes of all members before any
    // additional info. For members A and B the order is type A, type B, info A, info B, and a
    // single loop would misread it.
    layout.types.resize(layout.names.size());
    for (std::size_t i = 0; i < layout.types.size(); ++i) {
      if (!ReadTypeEnum(layout.types[i], [&] { return "member " + Quote(layout.names[i]); })) return false;
    }
    for (std::size_t i = 0; i < layout.types.size(); ++i) {
      if (!ReadTypeInfo(layout.types[i], [&] { return "member " + Quote(layout.names[i]); })) return false;
    }
    return true;
  }

  // --- objects ------------------------------------------------------------
  bool Push(Frame frame, std::size_t at) {
    // Counts the objects open at the same time, not the total. With a limit of 3, three frames fit
    // and the fourth is refused.
    if (frames_.size() >= options_.limits.maxDepth) {
      return Fail("objects nested more than " + std::to_string(options_.limits.maxDepth) + " deep", at);
    }
    frames_.push_back(std::move(frame));
    return true;
  }

  // Reads a class record up to its first member value and pushes a frame for it. Step reads the
  // values afterwards.
  bool BeginClass(Record type, std::size_t at, ObjectId& id) {
    std::size_t layoutIndex = 0;
    if (type == Record::ClassWithId) {
      std::int32_t meta = 0;
      // This short form carries the new object's own id and the id of an earlier object whose
      // layout it shares.
      if (!I32(id, "object id") || !Claim(id, at) || !I32(meta, "metadata id")) return false;
      const auto it = layoutOf_.find(meta);
      if (it == layoutOf_.end()) {
        return Fail("ClassWithId refers to unknown class metadata id " + std::to_string(meta), at);
      }
      layoutIndex = it->second;
      // ReadClassInfo charges the slots for the other class records; this path skips it, so the
      // new instance must be charged here.
      if (!Charge(layouts_[layoutIndex].names.size(), at)) return false;
    } else {
      Layout layout;
      layout.typed = type == Record::ClassWithMembersAndTypes || type == Record::SystemClassWithMembersAndTypes;
      if (!ReadClassInfo(layout, id, at)) return false;
      if (layout.typed && !ReadMemberTypes(layout)) return false;
      // The library id comes after the member types in the stream, so this block has to stay below
      // ReadMemberTypes.
      if (type == Record::ClassWithMembersAndTypes || type == Record::ClassWithMembers) {
        std::int32_t lib = 0;
        std::string name;
        const std::size_t libAt = pos_;
        const auto who = [&] { return "class " + Quote(layout.name); };
        if (!I32(lib, "library id") || !LibraryName(lib, name, who, libAt)) return false;
        layout.library = std::move(name);
      }
      if (!layout.typed) {
        // The stream left the member types to be known out of band; without
        // that knowledge every member is read as a record.
        std::optional<std::vector<MemberType>> known;
        if (options_.untypedMembers) known = options_.untypedMembers(layout.name, layout.names);
        // An answer of the wrong size is treated like no answer, because types and names are
        // matched by index below.
        if (known && known->size() == layout.names.size()) {
          layout.types = std::move(*known);
        } else {
          layout.types.assign(layout.names.size(), MemberType::OfKind(BinaryType::Object));
        }
      }
      layout.slots.reserve(layout.types.size());
      for (const MemberType& t : layout.types) layout.slots.push_back(SlotType::Of(t));
      // Prepares the object that instances are copied from, with its members named, typed and set
      // to Null. Put can then overwrite members by index.
      layout.blank = ClassObject{layout.name, layout.library, layout.typed, {}};
      layout.blank.members.reserve(layout.names.size());
      for (std::size_t i = 0; i < layout.names.size(); ++i) {
        layout.blank.members.push_back(Member{layout.names[i], layout.types[i], Null{}});
      }
      layoutIndex = layouts_.size();
      layouts_.push_back(std::move(layout));
    }
    // Instances made through ClassWithId are registered too, so a later record may name any
    // earlier instance. Registering before the values are read lets a nested object of the same
    // class refer to the one that encloses it.
    layoutOf_.emplace(id, layoutIndex);

    // The reference holds only because layouts_ does not grow again before the return.
    const Layout& layout = layouts_[layoutIndex];
    Frame frame;
    frame.object = Object{id, layout.blank};
    frame.isClass = true;
    frame.layout = layoutIndex;
    frame.count = layout.names.size();
    return Push(std::move(frame), at);
  }

  // Reads an array record up to its first element and pushes a frame for it. The four record kinds
  // differ only in how the element type is found; the length checks below are shared.
  bool BeginArray(Record type, std::size_t at, ObjectId& id) {
    std::int32_t length = 0;
    ArrayObject array;
    SlotType element;
    if (type == Record::BinaryArray) {
      std::uint8_t shape = 0;
      std::int32_t rank = 0;
      if (!I32(id, "object id") || !Claim(id, at) || !U8(shape, "array shape") || !I32(rank, "array rank")) {
        return false;
      }
      if (shape > 5) return Fail("unknown array shape " + std::to_string(shape), at);
      const auto s = static_cast<wire::ArrayShape>(shape);
      if (rank != 1 || s == wire::ArrayShape::Rectangular || s == wire::ArrayShape::RectangularOffset) {
        return Fail("only single-dimension arrays are supported (rank " + std::to_string(rank) + ")", at);
      }
      if (!I32(length, "array length")) return false;
      // The offset shapes carry an extra lower bound that must be consumed even though only 0 is
      // accepted.
      if (s == wire::ArrayShape::SingleOffset || s == wire::ArrayShape::JaggedOffset) {
        std::int32_t lower = 0;
        if (!I32(lower, "array lower bound")) return false;
        if (lower != 0) return Fail("array lower bound " + std::to_string(lower) + " is not supported", at);
      }
      MemberType type;
      const auto who = [] { return std::string("array elements"); };
      if (!ReadTypeEnum(type, who) || !ReadTypeInfo(type, who)) return false;
      // Taken before `type` is moved into the array below.
      element = SlotType::Of(type);
      if (type.binaryType == BinaryType::Primitive) {
        array.kind = ArrayKind::Primitive;
        array.primitive = type.primitive;
      } else {
        array.kind = type.binaryType == BinaryType::String ? ArrayKind::String : ArrayKind::Object;
        array.elementType = std::move(type);
      }
    } else {
      if (!I32(id, "object id") || !Claim(id, at) || !I32(length, "array length")) return false;
      if (type == Record::ArraySinglePrimitive) {
        array.kind = ArrayKind::Primitive;
        if (!PrimitiveTypeByte(array.primitive, "primitive type")) return false;
        element = {BinaryType::Primitive, array.primitive};
      } else if (type == Record::ArraySingleString) {
        array.kind = ArrayKind::String;
        // The primitive half is a filler here; Step looks at it only when the binary type is
        // Primitive.
        element = {BinaryType::String, PrimitiveType::Int32};
      } else {
        array.kind = ArrayKind::Object;
        element = {BinaryType::Object, PrimitiveType::Int32};
      }
    }
    // Must come before the cast to size_t, which would turn -1 into an enormous count.
    if (length < 0) return Fail("negative array length " + std::to_string(length), at);
    const auto count = static_cast<std::size_t>(length);
    // Dividing avoids the overflow that count times size could cause. With 300 bytes left, an
    // Int32 array may have at most 300 / 4 = 75 elements, so a length of 100 fails here.
    if (array.kind == ArrayKind::Primitive && count > Left() / MinSize(array.primitive)) {
      return Fail("array of " + std::to_string(count) + " " + std::string(Name(array.primitive)) +
                      " values runs past the end of data",
                  at);
    }
    if (!Charge(count, at)) return false;
    // Object slots cost at least one byte each unless nulls come in runs, so
    // the bytes left bound what is worth reserving.
    array.elements.reserve(std::min(count, Left()));
    Frame frame;
    frame.object = Object{id, std::move(array)};
    frame.isClass = false;
    frame.element = element;
    frame.count = count;
    return Push(std::move(frame), at);
  }

  // Reads one object-defining record; `id` receives its id. Strings complete at
  // once, classes and arrays become the new top frame.
  bool BeginObject(std::uint8_t raw, std::size_t at, ObjectId& id) {
    const auto type = static_cast<Record>(raw);
    switch (type) {
      case Record::BinaryObjectString: {
        StringObject s;
        if (!I32(id, "object id") || !Claim(id, at) || !Text(s.value, "string")) return false;
        // A string has no slots to fill, so it enters the graph at once and no frame is pushed.
        graph_.Insert(Object{id, std::move(s)});
        return true;
      }
      case Record::ClassWithId:
      case Record::SystemClassWithMembers:
      case Record::ClassWithMembers:
      case Record::SystemClassWithMembersAndTypes:
      case Record::ClassWithMembersAndTypes: return BeginClass(type, at, id);
      case Record::BinaryArray:
      case Record::ArraySinglePrimitive:
      case Record::ArraySingleObject:
      case Record::ArraySingleString: return BeginArray(type, at, id);
      // Returns false without recording an error, so callers must ask DefinesObject first.
      default: return false;
    }
  }
  // Has to list the same records as the switch in BeginObject: one missing here is refused as
  // unexpected, and one present only here would fail there without a message.
  static bool DefinesObject(std::uint8_t raw) {
    switch (static_cast<Record>(raw)) {
      case Record::BinaryObjectString:
      case Record::ClassWithId:
      case Record::SystemClassWithMembers:
      case Record::ClassWithMembers:
      case Record::SystemClassWithMembersAndTypes:
      case Record::ClassWithMembersAndTypes:
      case Record::BinaryArray:
      case Record::ArraySinglePrimitive:
      case Record::ArraySingleObject:
      case Record::ArraySingleString: return true;
      default: return false;
    }
  }
  static std::string Unexpected(std::uint8_t raw) {
    const std::string_view name = wire::RecordName(raw);
    if (name == "unknown") return "unknown record type " + std::to_string(raw);
    return "unexpected " + std::string(name) + " record";
  }

  // Describes the slot about to be filled. It indexes by f.next, so it must be called before Put
  // moves on and never on a completed frame.
  std::string SlotName(const Frame& f) const {
    if (f.isClass) {
      const auto& cls = std::get<ClassObject>(f.object.body);
      return "member " + Quote(cls.members[f.next].name) + " of class " + Quote(cls.name);
    }
    return "element " + std::to_string(f.next) + " of array " + std::to_string(f.object.id);
  }
  SlotType SlotTypeOf(const Frame& f) const {
    if (f.isClass) return layouts_[f.layout].slots[f.next];
    return f.element;
  }

  // Stores a value in the frame's current slot and advances it. Class members already exist and
  // are overwritten, while array elements are appended, so for arrays f.next always equals the
  // number of elements.
  void Put(std::size_t frameIndex, Value value) {
    Frame& f = frames_[frameIndex];
    if (f.isClass) {
      std::get<ClassObject>(f.object.body).members[f.next].value = std::move(value);
    } else {
      std::get<ArrayObject>(f.object.body).elements.push_back(std::move(value));
    }
    ++f.next;
  }
  // Call before Put, since both the slot index and its declared type come from f.next.
  void AddEdge(std::size_t frameIndex, ObjectId to, std::size_t at) {
    const Frame& f = frames_[frameIndex];
    edges_.push_back(Edge{f.object.id, f.next, to, at, SlotTypeOf(f)});
  }

  // Fills the next slot of the top frame, or completes it.
  bool Step() {
    const std::size_t top = frames_.size() - 1;
    Frame& f = frames_[top];
    // Tested before any byte is read, so empty objects finish without consuming data. An inline
    // child is completed before its parent, whose slot already holds the child's id.
    if (f.next == f.count) {
      graph_.Insert(std::move(f.object));
      frames_.pop_back();
      return true;
    }
    const SlotType slot = SlotTypeOf(f);
    // A slot declared primitive has no record byte in front of its value, so it must be handled
    // before one is read.
    if (slot.binary == BinaryType::Primitive) {
      Primitive value;
      if (!ReadPrimitive(slot.primitive, value)) return false;
      Put(top, std::move(value));
      return true;
    }
    const std::size_t at = pos_;
    std::uint8_t raw = 0;
    if (!U8(raw, "record type")) return false;
    switch (static_cast<Record>(raw)) {
      // A library record may stand ahead of the slot's real value. The slot stays unfilled, and
      // the next Step tries it again.
      case Record::BinaryLibrary: return ReadLibrary(at);
      case Record::ObjectNull: Put(top, Null{}); return true;
      case Record::ObjectNullMultiple256:
      case Record::ObjectNullMultiple: {
        std::size_t count = 0;
        if (static_cast<Record>(raw) == Record::ObjectNullMultiple256) {
          std::uint8_t n = 0;
          if (!U8(n, "null count")) return false;
          count = n;
        } else {
          std::int32_t n = 0;
          if (!I32(n, "null count")) return false;
          // A negative count becomes 0 so that the check below refuses it along with a real zero.
          count = n < 0 ? 0 : static_cast<std::size_t>(n);
        }
        if (f.isClass) return Fail(Unexpected(raw) + " in " + SlotName(f) + " (null runs belong in arrays)", at);
        // At least one slot is free at this point, as full frames returned earlier. An array of 10
        // with 4 filled has 6 left, so a run of 6 fits and a run of 7 fails.
        if (count == 0 || count > f.count - f.next) {
          return Fail("run of " + std::to_string(count) + " nulls does not fit array " +
                          std::to_string(f.object.id) + " (" + std::to_string(f.count - f.next) + " slots left)",
                      at);
        }
        for (std::size_t i = 0; i < count; ++i) Put(top, Null{});
        return true;
      }
      case Record::MemberReference: {
        std::int32_t id = 0;
        if (!I32(id, "reference id")) return false;
        // Only the form of the id is checked now. Whether the object exists is left to Check,
        // because it may be defined further on.
        if (id <= 0) return Fail("reference to invalid object id " + std::to_string(id), at);
        AddEdge(top, id, at);
        Put(top, Ref{id});
        return true;
      }
      case Record::MemberPrimitiveTyped: {
        // Only a slot declared Object can hold a boxed primitive; strings, classes and arrays are
        // reached through object records or references.
        if (slot.binary != BinaryType::Object) {
          return Fail("primitive value in " + SlotName(f) + ", which is declared " +
                          std::string(Name(slot.binary)),
                      at);
        }
        PrimitiveType type{};
        Primitive value;
        if (!PrimitiveTypeByte(type, "primitive type") || !ReadPrimitive(type, value)) return false;
        Put(top, std::move(value));
        return true;
      }
      default: break;
    }
    if (!DefinesObject(raw)) return Fail(Unexpected(raw) + " in " + SlotName(f), at);
    // An object written inline where it is used; `f` may move once the child
    // frame is pushed, so only indices from here on.
    ObjectId child = 0;
    const std::size_t slotIndex = f.next;
    if (!BeginObject(raw, at, child)) return false;
    // Looked up again by index because pushing the child may have moved the frames in memory.
    Frame& parent = frames_[top];
    edges_.push_back(Edge{parent.object.id, slotIndex, child, at, SlotTypeOf(parent)});
    // Advances the parent although the child may now be the top frame, so the parent resumes at
    // its next slot once the child is popped.
    Put(top, Ref{child});
    return true;
  }

  // Accepts exactly one stream: header first, then libraries and objects in any mix, then
  // MessageEnd as the last byte.
  bool Parse() {
    std::uint8_t first = 0;
    if (!U8(first, "the stream header")) return false;
    if (first != static_cast<std::uint8_t>(Record::SerializedStreamHeader)) {
      return Fail("not an NRBF stream: the first record is " + std::string(wire::RecordName(first)) + " (" +
                      std::to_string(first) + "), expected SerializedStreamHeader",
                  0);
    }
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!I32(root_, "root id") || !I32(headerId, "header id")) return false;
    const std::size_t versionAt = pos_;
    if (!I32(major, "major version") || !I32(minor, "minor version")) return false;
    if (major != 1 || minor != 0) {
      return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), versionAt);
    }
    // The offset is 1 because the root id follows the single record byte at 0.
    if (root_ == 0) return Fail("the header names no root object (id 0)", 1);

    for (;;) {
      if (!frames_.empty()) {
        // Open objects take all the input until they are finished. MessageEnd is therefore
        // recognised only between objects; inside one, Step reports it as unexpected.
        if (!Step()) return false;
        continue;
      }
      const std::size_t at = pos_;
      std::uint8_t raw = 0;
      if (!U8(raw, "record type")) return false;
      if (raw == static_cast<std::uint8_t>(Record::MessageEnd)) {
        // Remembered so that Check can name a position when the root turns out to be undefined.
        end_ = at;
        break;
      }
      if (raw == static_cast<std::uint8_t>(Record::BinaryLibrary)) {
        if (!ReadLibrary(at)) return false;
        continue;
      }
      if (!DefinesObject(raw)) return Fail(Unexpected(raw) + " outside any object", at);
      ObjectId id = 0;
      if (!BeginObject(raw, at, id)) return false;
    }
    if (Left() != 0) return Fail(std::to_string(Left()) + " trailing bytes after MessageEnd", pos_);
    return true;
  }

  // --- whole-graph checks ---------------------------------------------------
  bool Check() {
    if (graph_.Find(root_) == nullptr) return Fail("root object id " + std::to_string(root_) + " is never defined", end_);
    // References are checked here because a stream may refer to an object before defining it. Null
    // slots have no edge and so are not tested against their declared type.
    for (const Edge& e : edges_) {
      const Object* target = graph_.Find(e.to);
      if (target == nullptr) return Fail("reference to unknown object id " + std::to_string(e.to), e.offset);
      if (!Fits(e.expect, *target)) {
        return Fail("reference to object " + std::to_string(e.to) + " (" + KindOf(*target) +
                        ") in a slot declared " + std::string(Name(e.expect.binary)),
                    e.offset);
      }
    }
    return !options_.requireTree || CheckTree();
  }

  // Depth-first from the root with an explicit stack: meeting an object that is
  // still open is a cycle, meeting a finished one is a second reference.
  bool CheckTree() {
    // Each object's references in stream order: edge indices sorted by the
    // referring object, each object holding its stretch of them.
    std::vector<std::size_t> order(edges_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Edges of a parent and its nested children are interleaved in edges_. The sort groups them by
    // owner, and its stability keeps stream order within each group: owners 1, 2, 1 give the order
    // 0, 2, 1, so object 1 holds [0, 2) and object 2 holds [2, 3).
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return edges_[a].from < edges_[b].from; });
    enum : std::uint8_t { Unseen = 0, Open = 1, Done = 2 };
    struct Node {
      std::size_t begin = 0, end = 0;
      std::uint8_t state = Unseen;
    };
    std::unordered_map<ObjectId, Node> nodes;
    nodes.reserve(graph_.Objects().size());
    for (std::size_t i = 0; i < order.size();) {
      const ObjectId from = edges_[order[i]].from;
      Node& n = nodes[from];
      n.begin = i;
      while (i < order.size() && edges_[order[i]].from == from) ++i;
      n.end = i;
    }
    std::vector<std::pair<Node*, std::size_t>> stack;
    // The walk covers only what the root can reach; sharing among other objects is not reported.
    // An object without references has an empty stretch and is done on its first visit.
    Node& root = nodes[root_];
    root.state = Open;
    stack.emplace_back(&root, root.begin);
    while (!stack.empty()) {
      // These are references into the stack, so they must not be used after the emplace_back at
      // the end of the loop, which may move its storage.
      auto& [node, next] = stack.back();
      if (next == node->end) {
        node->state = Done;
        stack.pop_back();
        continue;
      }
      const Edge& e = edges_[order[next++]];
      if (graph_.FindString(e.to) != nullptr) continue;  // immutable; sharing is harmless
      // May add a node for an object without references. The Node pointers on the stack stay
      // valid, because unordered_map does not move its elements when it grows.
      Node& target = nodes[e.to];
      if (target.state == Open) {
        return Fail("reference cycle: object " + std::to_string(e.from) + " refers back to object " +
                        std::to_string(e.to),
                    e.offset);
      }
      // Suppose the root refers to 2 and 3, and 3 also refers to 2. Object 2 is already Done when
      // 3 is walked, so that second reference fails.
      if (target.state == Done) {
        return Fail("object " + std::to_string(e.to) + " is referenced more than once", e.offset);
      }
      target.state = Open;
      stack.emplace_back(&target, target.begin);
    }
    return true;
  }

  std::span<const std::uint8_t> data_;
  // Held by reference, so the caller's options must outlive the decoder. Decode satisfies this by
  // running it within a single call.
  const DecodeOptions& options_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::string error_;
  std::int32_t root_ = 0;
  Graph graph_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  std::vector<Layout> layouts_;
  // Maps a class object's id to an index in layouts_; a pointer would break when that vector
  // grows.
  std::unordered_map<ObjectId, std::size_t> layoutOf_;
  // Kept apart from graph_ because objects enter the graph only when complete, while their ids are
  // taken from the start.
  std::unordered_set<ObjectId> ids_;
  std::vector<Edge> edges_;
  // Objects still being read, outermost first. Only the last one receives data.
  std::vector<Frame> frames_;
  std::size_t used_ = 0;
};

}  // namespace

// The result owns its contents: strings are copied out of `bytes` while reading, so the graph does
// not need the input afterwards.
Expected<Graph> Decode(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  return Decoder(bytes, options).Run();
}

}  // namespace hc::nrbf
