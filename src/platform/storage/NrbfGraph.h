#pragma once

// A generic, typeless picture of one object graph in MS-NRBF, the published
// remoting binary format. The reader yields it and the writer consumes it;
// nothing here ever creates a game type from a name found in a file. The game's
// save code maps its records onto classes, members and arrays by hand (see
// GraphReader below), so a hostile file can at worst fail that mapping.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace hc::nrbf {

// PrimitiveTypeEnumeration of the format; 4 is unused there.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
  SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
  Null = 17, String = 18,
};

// BinaryTypeEnumeration: how a member or an array element is typed.
enum class BinaryType : std::uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
  ObjectArray = 5, StringArray = 6, PrimitiveArray = 7,
};

// Object ids are the stream's own; the writer renumbers them in write order.
using ObjectId = std::int32_t;

struct Null {
  bool operator==(const Null&) const = default;
};
// A reference to another object of the same graph.
struct Ref {
  ObjectId id = 0;
  bool operator==(const Ref&) const = default;
};
// One Unicode scalar value (the format stores it as UTF-8).
struct Char {
  char32_t code = 0;
  bool operator==(const Char&) const = default;
};
// A decimal number kept as the text the format carries.
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};
// 100-nanosecond ticks.
struct TimeSpan {
  std::int64_t ticks = 0;
  bool operator==(const TimeSpan&) const = default;
};
// Ticks in the low 62 bits, kind in the top 2, exactly as stored.
struct DateTime {
  std::uint64_t raw = 0;
  bool operator==(const DateTime&) const = default;
};

using Primitive = std::variant<bool, std::uint8_t, Char, Decimal, double, std::int16_t, std::int32_t,
                               std::int64_t, std::int8_t, float, TimeSpan, DateTime, std::uint16_t,
                               std::uint32_t, std::uint64_t>;

PrimitiveType TypeOf(const Primitive& value);
// "Int32", "Boolean", ... for messages and dumps.
std::string_view Name(PrimitiveType type);
std::string_view Name(BinaryType type);
// True for the values a member type or a typed primitive record may carry
// (everything but the unused 4, Null and String).
bool IsValuePrimitive(std::uint8_t raw);
// True for a class name that names an array type ("LevelsData[]"): the
// reference platform declares a member of array type as such a class.
bool NamesArrayClass(std::string_view className);

// A member value or an array slot.
using Value = std::variant<Null, Primitive, Ref>;

// The declared type of a member, as ClassWithMembersAndTypes carries it.
struct MemberType {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
  std::string className;                           // SystemClass and Class only
  std::optional<std::string> library;              // Class only: the library's name

  static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static MemberType OfKind(BinaryType b) { return {b, PrimitiveType::Int32, {}, {}}; }
  static MemberType SystemClassNamed(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
  }
  static MemberType ClassNamed(std::string name, std::string lib) {
    return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)};
  }
  bool operator==(const MemberType&) const = default;
};

// A slot's declared type, as far as it decides what the slot may refer to.
struct SlotType {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // PrimitiveArray only
  // A Class or SystemClass named like an array ("LevelsData[]"): the reference
  // platform declares a member of array type so, and the member holds an array.
  bool arrayClass = false;

  static SlotType Of(const MemberType& type);
};

struct Object;
// True when `target` may sit in a member or array slot declared `type`; a
// Primitive slot holds no object at all. The reader checks a stream's
// references by it and the writer a graph's, so each writes what the other reads.
bool Fits(SlotType type, const Object& target);

struct Member {
  std::string name;
  MemberType type;
  Value value;
};

struct ClassObject {
  std::string name;
  // The library's name; none for a class of the system library.
  std::optional<std::string> library;
  // False when the stream carried member names only (ClassWithMembers and
  // SystemClassWithMembers); the types in `members` are then Object.
  bool typed = true;
  std::vector<Member> members;

  const Member* Find(std::string_view memberName) const;
};

struct StringObject {
  std::string value;  // valid UTF-8
};

enum class ArrayKind : std::uint8_t { Object, String, Primitive };

struct ArrayObject {
  ArrayKind kind = ArrayKind::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive arrays only
  // Element type when the stream used the general BinaryArray record (the
  // reference writer's form for an array of a class, e.g. `LevelsData[]`);
  // the writer emits BinaryArray exactly when this is set.
  std::optional<MemberType> elementType;
  std::vector<Value> elements;
};

struct Object {
  ObjectId id = 0;
  std::variant<ClassObject, StringObject, ArrayObject> body;
};

// An object graph: objects by id and the root. Ids are handles here; the
// writer gives them out anew, so two graphs of equal shape may differ in ids.
class Graph {
 public:
  ObjectId AddClass(ClassObject cls);
  ObjectId AddString(std::string value);
  // A single-dimension array of object slots (ArraySingleObject).
  ObjectId AddObjectArray(std::vector<Value> elements);
  ObjectId AddStringArray(std::vector<Value> elements);
  ObjectId AddPrimitiveArray(PrimitiveType type, std::vector<Value> elements);
  // A single-dimension array whose elements are declared `elementType` (a
  // Class or SystemClass), written as BinaryArray.
  ObjectId AddTypedArray(MemberType elementType, std::vector<Value> elements);
  // An object the way a reader found it, under its stream id; false when the id
  // is taken or not usable (0).
  bool Insert(Object object);

  // The format's generic list layout: members `_items` (object array of length
  // `capacity`, items first, null slots after), `_size` (item count) and
  // `_version` (a change counter). Lists of the system library get
  // `library` = none.
  ObjectId AddList(std::string className, std::optional<std::string> library, std::vector<Value> items,
                   std::int32_t capacity, std::int32_t version);
  // The reference platform's generic list of `elementClass` from `library`:
  // a system class named
  //   System.Collections.Generic.List`1[[<elementClass>, <library>]]
  // whose `_items` is declared as the class "<elementClass>[]" of `library`
  // and holds a BinaryArray of that class.
  ObjectId AddSystemList(const std::string& elementClass, const std::string& library, std::vector<Value> items,
                         std::int32_t capacity, std::int32_t version);
  static std::string SystemListName(std::string_view elementClass, std::string_view library);
  // The capacity a list has after `count` appends from empty: 0, then 4, doubling.
  static std::int32_t GrowthCapacity(std::int32_t count);

  void SetRoot(ObjectId id) { root_ = id; }
  ObjectId Root() const { return root_; }

  const Object* Find(ObjectId id) const;
  const ClassObject* FindClass(ObjectId id) const;
  const StringObject* FindString(ObjectId id) const;
  const ArrayObject* FindArray(ObjectId id) const;
  // In insertion order (stream order for a decoded graph).
  const std::vector<Object>& Objects() const { return objects_; }

 private:
  ObjectId Add(std::variant<ClassObject, StringObject, ArrayObject> body);

  std::vector<Object> objects_;
  std::unordered_map<ObjectId, std::size_t> index_;
  ObjectId nextId_ = 1;
  ObjectId root_ = 0;
};

// Typed, checked access for mapping a decoded graph onto records. Every getter
// returns a plain value (a default on failure) and keeps the first failure,
// named by class, member and what was found, so mapping code reads straight
// through and asks Ok() once at the end.
class GraphReader {
 public:
  explicit GraphReader(const Graph& graph) : graph_(graph) {}

  // The root object, which must be a class of that name.
  const ClassObject* Root(std::string_view className);
  bool Bool(const ClassObject& cls, std::string_view member);
  std::int32_t Int32(const ClassObject& cls, std::string_view member);
  float Single(const ClassObject& cls, std::string_view member);
  std::string String(const ClassObject& cls, std::string_view member);
  // The class object a member refers to; null when the member is null (no
  // failure) or on failure.
  const ClassObject* ClassMember(const ClassObject& cls, std::string_view member,
                                 std::string_view className);
  // The items of a list-layout object (see Graph::AddList) that `member` refers
  // to; each item must be a class named `elementClass`. A null member fails.
  std::vector<const ClassObject*> List(const ClassObject& cls, std::string_view member,
                                       std::string_view elementClass);

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(std::string message);

 private:
  const Member* Need(const ClassObject& cls, std::string_view member);
  const Primitive* NeedPrimitive(const ClassObject& cls, std::string_view member, PrimitiveType type);

  const Graph& graph_;
  std::string error_;
};

}  // namespace hc::nrbf
