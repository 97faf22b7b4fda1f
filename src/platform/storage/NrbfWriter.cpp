/*
 * Turns a graph into a byte vector by walking it from the root with a first-in, first-out queue.
 * Run writes the header, then takes one object at a time; writing an object's slots gives ids to
 * the objects it refers to and queues those that need a record of their own. Ids, library names
 * and class layouts already written are remembered for the whole run, so later uses shrink to a
 * number. The first failure is kept in a string that doubles as the error flag, and Run then
 * returns that message in place of the bytes.
 */
#include "platform/storage/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/storage/backend/NrbfWire.h"

namespace hc::nrbf {

namespace {

using wire::Record;

// Serves one Run: the id counter, the tables and the output are never reset. It keeps a reference
// to the graph and pointers to its class objects, so the graph must stay alive and unchanged until
// Run returns.
class Writer {
 public:
  explicit Writer(const Graph& graph) : graph_(graph) {}

  Expected<std::vector<std::uint8_t>> Run() {
    const Object* root = graph_.Find(graph_.Root());
    if (root == nullptr) return Expected<std::vector<std::uint8_t>>::Fail("the graph has no root object");
    // The root must take its id before anything else draws from the counter, because the header
    // below states the root id as a literal 1.
    FileId(root->id);
    queue_.push_back(root->id);

    U8(Record::SerializedStreamHeader);
    I32(1);   // root id
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
    while (ok() && !queue_.empty()) {
      const ObjectId id = queue_.front();
      queue_.pop_front();
      // Find cannot come back null here, since an id is queued only after Find has returned its
      // object. A cycle ends too: an object is queued when it gets its id, which happens once.
      WriteObject(*graph_.Find(id));
    }
    U8(Record::MessageEnd);
    if (!ok()) return Expected<std::vector<std::uint8_t>>::Fail(error_);
    return std::move(out_);
  }

 private:
  bool ok() const { return error_.empty(); }
  void Fail(std::string message) {
    // Only the first message is kept, as later ones may just follow from it. Fail does not unwind,
    // so callers return or test ok() themselves; bytes appended after a failure do no harm because
    // Run drops them.
    if (error_.empty()) error_ = std::move(message);
  }

  // --- bytes ---------------------------------------------------------------
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U8(Record r) { U8(static_cast<std::uint8_t>(r)); }
  // Writes an integer low byte first, whatever the byte order of the machine. Going through the
  // unsigned type keeps the right shift from dragging in sign bits: I32(-1) gives FF FF FF FF and
  // I32(300) gives 2C 01 00 00.
  template <class T>
  void Le(T v) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      out_.push_back(static_cast<std::uint8_t>(u & 0xFF));
      u = static_cast<U>(u >> 8);
    }
  }
  void I32(std::int32_t v) { Le(v); }
  // Writes a string as its length in bytes, not characters, followed by the bytes. The length goes
  // out seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes AC
  // 02. The do loop runs at least once, so an empty string still gets its single 0 byte.
  void Text(std::string_view s) {
    if (!wire::IsValidUtf8(s)) return Fail("string is not valid UTF-8");
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      return Fail("string is too long");
    }
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n != 0) b |= 0x80;
      U8(b);
    } while (n != 0);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  // Writes the value alone, with no type tag. The reader must already know the type, from the
  // class record, the array header or the tag that Slot puts in front.
  void Raw(const Primitive& p) {
    std::visit(
        [this](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) {
            U8(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, Char>) {
            // A Char takes one to four bytes, so a run of them has no fixed stride.
            std::string s;
            if (!wire::EncodeUtf8(v.code, s)) return Fail("Char value is not a Unicode scalar value");
            out_.insert(out_.end(), s.begin(), s.end());
          } else if constexpr (std::is_same_v<T, Decimal>) {
            Text(v.text);
          } else if constexpr (std::is_same_v<T, float>) {
            // Le needs an integer type, so the bit pattern is taken over unchanged: 1.0f is
            // 3F800000 and goes out as 00 00 80 3F.
            Le(std::bit_cast<std::uint32_t>(v));
          } else if constexpr (std::is_same_v<T, double>) {
            Le(std::bit_cast<std::uint64_t>(v));
          } else if constexpr (std::is_same_v<T, TimeSpan>) {
            Le(v.ticks);
          } else if constexpr (std::is_same_v<T, DateTime>) {
            Le(v.raw);
          } else {
            Le(v);
          }
        },
        p);
  }

  // --- ids -----------------------------------------------------------------
  std::int32_t NextId() { return next_++; }
  // The stream id of a graph object, given out at first sight.
  std::int32_t FileId(ObjectId graphId) {
    // The 0 only holds the place until the counter supplies the id. Real ids start at 1, which
    // leaves 0 free to mean "none" in LayoutOwner.
    auto [it, fresh] = ids_.try_emplace(graphId, 0);
    if (fresh) it->second = NextId();
    return it->second;
  }
  bool Seen(ObjectId graphId) const { return ids_.count(graphId) != 0; }

  // Returns the library's id, and on first use also writes its record on the spot. Call it only
  // between records: once a class or array record has begun, a new library record would land in
  // the middle of it.
  std::int32_t Library(const std::string& name) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    const std::int32_t id = NextId();
    libraries_.emplace(name, id);
    U8(Record::BinaryLibrary);
    I32(id);
    Text(name);
    return id;
  }

  // --- objects ------------------------------------------------------------
  void WriteObject(const Object& object) {
    const std::int32_t id = FileId(object.id);
    if (const auto* cls = std::get_if<ClassObject>(&object.body)) return WriteClass(id, *cls);
    // Slot writes strings inline and never queues them, so a string arrives here only when it is
    // the root.
    if (const auto* str = std::get_if<StringObject>(&object.body)) {
      U8(Record::BinaryObjectString);
      I32(id);
      Text(str->value);
      return;
    }
    WriteArray(id, std::get<ArrayObject>(object.body));
  }

  // Two classes share a layout record when everything their first record
  // carries is the same: name, library, typedness, member names and types.
  static bool SameLayout(const ClassObject& a, const ClassObject& b) {
    const auto library = [](const MemberType& t) { return t.library ? std::string_view(*t.library) : std::string_view(); };
    const auto sameType = [&](const MemberType& x, const MemberType& y) {
      return x.binaryType == y.binaryType && x.primitive == y.primitive && x.className == y.className &&
             library(x) == library(y);
    };
    // The four-iterator form of std::equal also compares the member counts, so a class whose
    // members are a prefix of the other's does not match.
    return a.name == b.name && a.library == b.library && a.typed == b.typed &&
           std::equal(a.members.begin(), a.members.end(), b.members.begin(), b.members.end(),
                      [&](const Member& x, const Member& y) { return x.name == y.name && sameType(x.type, y.type); });
  }
  // Leaves out libraries and types, so different layouts can share a hash. That is why the table
  // is a multimap and SameLayout has the last word.
  static std::size_t LayoutHash(const ClassObject& cls) {
    std::size_t h = std::hash<std::string_view>{}(cls.name);
    for (const Member& m : cls.members) h = h * 31 + std::hash<std::string_view>{}(m.name);
    return h;
  }
  // The id of the first object written with this class's layout, or 0 after
  // noting `id` as the first.
  std::int32_t LayoutOwner(const ClassObject& cls, std::int32_t id) {
    const std::size_t hash = LayoutHash(cls);
    for (auto [it, end] = layouts_.equal_range(hash); it != end; ++it) {
      if (SameLayout(*it->second.first, cls)) return it->second.second;
    }
    layouts_.emplace(hash, std::pair{&cls, id});
    return 0;
  }

  void WriteClass(std::int32_t id, const ClassObject& cls) {
    // Libraries first: the class's own and any named by member types.
    std::int32_t libraryId = 0;
    if (cls.library) libraryId = Library(*cls.library);
    std::map<std::string, std::int32_t> memberLibraries;
    if (cls.typed) {
      for (const Member& m : cls.members) {
        if (m.type.binaryType == BinaryType::Class) {
          if (!m.type.library) return Fail("member '" + m.name + "' of class '" + cls.name + "' names no library");
          // For a library already written this only looks up the id, so later objects of the same
          // class add no bytes here.
          memberLibraries[*m.type.library] = Library(*m.type.library);
        }
      }
    }

    // A repeat names the earlier object and leaves out names, types and library. The member values
    // below follow in both cases.
    if (const std::int32_t owner = LayoutOwner(cls, id); owner != 0) {
      U8(Record::ClassWithId);
      I32(id);
      I32(owner);
    } else {
      if (cls.typed) {
        U8(cls.library ? Record::ClassWithMembersAndTypes : Record::SystemClassWithMembersAndTypes);
      } else {
        U8(cls.library ? Record::ClassWithMembers : Record::SystemClassWithMembers);
      }
      I32(id);
      Text(cls.name);
      I32(static_cast<std::int32_t>(cls.members.size()));
      for (const Member& m : cls.members) Text(m.name);
      if (cls.typed) {
        // The format wants the type bytes of all members first and their details afterwards, hence
        // two loops. For an Int32 member and a Class member that is two type bytes, then the
        // primitive's byte, then the class name and library id.
        for (const Member& m : cls.members) U8(static_cast<std::uint8_t>(m.type.binaryType));
        for (const Member& m : cls.members) {
          const BinaryType b = m.type.binaryType;
          if ((b == BinaryType::Primitive || b == BinaryType::PrimitiveArray) &&
              !IsValuePrimitive(static_cast<std::uint8_t>(m.type.primitive))) {
            return Fail("member '" + m.name + "' has no value primitive type");
          }
          TypeInfo(m.type, b == BinaryType::Class ? memberLibraries[*m.type.library] : 0);
        }
      }
      if (cls.library) I32(libraryId);
    }

    static const MemberType kUntyped = MemberType::OfKind(BinaryType::Object);
    for (const Member& m : cls.members) {
      // Messages are made only for a failure: this loop runs for every member.
      const auto where = [&] { return "member '" + m.name + "' of class '" + cls.name + "'"; };
      // An untyped class whose member types are known (the reader was told
      // them out of band) stores its primitives bare, as the reference writer does.
      if (m.type.binaryType == BinaryType::Primitive) {
        const auto* p = std::get_if<Primitive>(&m.value);
        // The reader takes a bare value's size from the declared type, so a null or a value of
        // another type here would shift everything after it.
        if (p == nullptr || TypeOf(*p) != m.type.primitive) {
          return Fail(where() + " must hold a " + std::string(Name(m.type.primitive)));
        }
        Raw(*p);
        continue;
      }
      // An untyped record declares nothing about this slot, so it is treated as Object: it may
      // hold any object that fits Object, and a primitive goes out with its tag.
      Slot(m.value, cls.typed ? m.type : kUntyped, where);
      if (!ok()) return;
    }
  }

  // One non-primitive slot: a null, a typed primitive, or a reference.
  template <class Where>
  void Slot(const Value& value, const MemberType& type, const Where& where) {
    if (std::holds_alternative<Null>(value)) return U8(Record::ObjectNull);
    // Only an Object slot can take a boxed primitive, and it needs the tag because the declared
    // type does not say what the bytes are.
    if (const auto* p = std::get_if<Primitive>(&value)) {
      if (type.binaryType != BinaryType::Object) return Fail(where() + " cannot hold a primitive");
      U8(Record::MemberPrimitiveTyped);
      U8(static_cast<std::uint8_t>(TypeOf(*p)));
      return Raw(*p);
    }
    const ObjectId target = std::get<Ref>(value).id;
    const Object* object = graph_.Find(target);
    if (object == nullptr) return Fail(where() + " refers to unknown object " + std::to_string(target));
    if (!Fits(SlotType::Of(type), *object)) {
      return Fail(where() + " refers to an object that does not fit its declared type");
    }
    // Must be asked before FileId, which registers the target and would make every object look
    // seen.
    const bool seen = Seen(target);
    const std::int32_t id = FileId(target);
    if (!seen) {
      // A string's first use carries its text and its new id; later uses fall through to a
      // reference to that id.
      if (const auto* str = std::get_if<StringObject>(&object->body)) {
        U8(Record::BinaryObjectString);
        I32(id);
        return Text(str->value);
      }
      // The reference goes out now and the object's own record later, so references may point
      // forward in the stream.
      queue_.push_back(target);
    }
    U8(Record::MemberReference);
    I32(id);
  }

  // The reference writer's choice: one null alone, a short run with a byte
  // count, a long one with four.
  void NullRun(std::size_t count) {
    if (count == 1) return U8(Record::ObjectNull);
    if (count < 256) {
      U8(Record::ObjectNullMultiple256);
      return U8(static_cast<std::uint8_t>(count));
    }
    U8(Record::ObjectNullMultiple);
    I32(static_cast<std::int32_t>(count));
  }

  // BinaryTypeEnum's additional info, after the enum byte itself.
  void TypeInfo(const MemberType& type, std::int32_t libraryId) {
    switch (type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(type.primitive)); break;
      case BinaryType::SystemClass: Text(type.className); break;
      case BinaryType::Class:
        Text(type.className);
        I32(libraryId);
        break;
      default: break;
    }
  }

  void WriteArray(std::int32_t id, const ArrayObject& array) {
    if (array.elements.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      return Fail("array is too long");
    }
    const auto length = static_cast<std::int32_t>(array.elements.size());
    const auto where = [id] { return "element of array " + std::to_string(id); };
    // Elements are packed bare, so none may be null and runs are not used. A declared element type
    // is not looked at for this kind.
    if (array.kind == ArrayKind::Primitive) {
      if (!IsValuePrimitive(static_cast<std::uint8_t>(array.primitive))) {
        return Fail("primitive array has no value primitive type");
      }
      U8(Record::ArraySinglePrimitive);
      I32(id);
      I32(length);
      U8(static_cast<std::uint8_t>(array.primitive));
      for (const Value& v : array.elements) {
        const auto* p = std::get_if<Primitive>(&v);
        if (p == nullptr || TypeOf(*p) != array.primitive) {
          return Fail(where() + " must hold a " + std::string(Name(array.primitive)));
        }
        Raw(*p);
      }
      return;
    }
    const bool strings = array.kind == ArrayKind::String;
    MemberType type = MemberType::OfKind(strings ? BinaryType::String : BinaryType::Object);
    if (array.elementType) {
      // BinaryArray: one dimension, lower bound 0, elements of a declared type.
      type = *array.elementType;
      const BinaryType b = type.binaryType;
      // Primitive elements belong to the branch above, and String elements must go with the String
      // kind and with no other.
      if (b == BinaryType::Primitive || (b == BinaryType::String) != strings) {
        return Fail("array " + std::to_string(id) + " declares elements that do not fit its kind");
      }
      if (b == BinaryType::PrimitiveArray && !IsValuePrimitive(static_cast<std::uint8_t>(type.primitive))) {
        return Fail("array " + std::to_string(id) + " declares elements of no value primitive type");
      }
      std::int32_t libraryId = 0;
      if (b == BinaryType::Class) {
        if (!type.library) return Fail("array " + std::to_string(id) + " names no library for its elements");
        // Has to come before the array's record starts, as the library may still need a record of
        // its own.
        libraryId = Library(*type.library);
      }
      U8(Record::BinaryArray);
      I32(id);
      U8(static_cast<std::uint8_t>(wire::ArrayShape::Single));
      I32(1);
      I32(length);
      U8(static_cast<std::uint8_t>(b));
      TypeInfo(type, libraryId);
    } else {
      U8(strings ? Record::ArraySingleString : Record::ArraySingleObject);
      I32(id);
      I32(length);
    }
    // Nulls are counted and held back until a filled slot or the end. The elements null, null, A,
    // null give a run of two, then A, then a single ObjectNull.
    std::size_t nulls = 0;
    for (const Value& v : array.elements) {
      if (std::holds_alternative<Null>(v)) {
        ++nulls;
        continue;
      }
      if (nulls != 0) NullRun(nulls);
      nulls = 0;
      Slot(v, type, where);
      if (!ok()) return;
    }
    // Without this a trailing run would be lost and the array would hold fewer slots than its
    // header declares.
    if (nulls != 0) NullRun(nulls);
  }

  const Graph& graph_;
  std::vector<std::uint8_t> out_;
  std::string error_;
  // Shared by objects and libraries, so no number is given out twice.
  std::int32_t next_ = 1;
  std::unordered_map<ObjectId, std::int32_t> ids_;
  std::map<std::string, std::int32_t> libraries_;
  // Keyed by LayoutHash; each entry holds the first object of a layout and that object's stream
  // id.
  std::unordered_multimap<std::size_t, std::pair<const ClassObject*, std::int32_t>> layouts_;
  std::deque<ObjectId> queue_;
};

}  // namespace

Expected<std::vector<std::uint8_t>> Encode(const Graph& graph) { return Writer(graph).Run(); }

}  // namespace hc::nrbf
