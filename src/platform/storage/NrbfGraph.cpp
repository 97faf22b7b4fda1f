/*
 * Builds and looks up an in-memory object graph, and reads it back with type checks. Graph keeps
 * its objects in one vector in insertion order, with a map from id to position. The Add calls and
 * Insert both fill the two together, and a Ref value is only an id that is looked up when needed.
 * GraphReader walks from the root through members and lists, comparing kinds and class names on
 * the way. On a mismatch it records a message and returns a default, so a caller can map a whole
 * record and check Ok() at the end.
 */
#include "platform/storage/NrbfGraph.h"

#include <algorithm>

namespace hc::nrbf {

namespace {

// Maps a C++ alternative of Primitive to its enum tag at compile time. The primary template
// answers Null, so an alternative added to Primitive without a specialization here would compile
// and report itself as Null.
template <class T>
constexpr PrimitiveType kTypeOf = PrimitiveType::Null;
template <> constexpr PrimitiveType kTypeOf<bool> = PrimitiveType::Boolean;
template <> constexpr PrimitiveType kTypeOf<std::uint8_t> = PrimitiveType::Byte;
template <> constexpr PrimitiveType kTypeOf<Char> = PrimitiveType::Char;
template <> constexpr PrimitiveType kTypeOf<Decimal> = PrimitiveType::Decimal;
template <> constexpr PrimitiveType kTypeOf<double> = PrimitiveType::Double;
template <> constexpr PrimitiveType kTypeOf<std::int16_t> = PrimitiveType::Int16;
template <> constexpr PrimitiveType kTypeOf<std::int32_t> = PrimitiveType::Int32;
template <> constexpr PrimitiveType kTypeOf<std::int64_t> = PrimitiveType::Int64;
template <> constexpr PrimitiveType kTypeOf<std::int8_t> = PrimitiveType::SByte;
template <> constexpr PrimitiveType kTypeOf<float> = PrimitiveType::Single;
template <> constexpr PrimitiveType kTypeOf<TimeSpan> = PrimitiveType::TimeSpan;
template <> constexpr PrimitiveType kTypeOf<DateTime> = PrimitiveType::DateTime;
template <> constexpr PrimitiveType kTypeOf<std::uint16_t> = PrimitiveType::UInt16;
template <> constexpr PrimitiveType kTypeOf<std::uint32_t> = PrimitiveType::UInt32;
template <> constexpr PrimitiveType kTypeOf<std::uint64_t> = PrimitiveType::UInt64;

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '\'').append(s).append(1, '\'');
  return out;
}

std::string Where(const ClassObject& cls, std::string_view member) {
  return "member " + Quote(member) + " of class " + Quote(cls.name);
}

// Yields the second half of an error sentence, to follow "... but ": for example "is Int32", "is
// null" or "refers to class 'X'". It has to cope with a Ref whose id is not in the graph, since it
// is called on values that have just failed a check.
std::string Describe(const Graph& g, const Value& v) {
  if (std::holds_alternative<Null>(v)) return "is null";
  if (const auto* p = std::get_if<Primitive>(&v)) return "is " + std::string(Name(TypeOf(*p)));
  const Object* o = g.Find(std::get<Ref>(v).id);
  if (o == nullptr) return "refers to unknown object " + std::to_string(std::get<Ref>(v).id);
  if (std::holds_alternative<StringObject>(o->body)) return "refers to a string";
  if (const auto* c = std::get_if<ClassObject>(&o->body)) return "refers to class " + Quote(c->name);
  switch (std::get<ArrayObject>(o->body).kind) {
    case ArrayKind::Object: return "refers to an object array";
    case ArrayKind::String: return "refers to a string array";
    case ArrayKind::Primitive: break;
  }
  return "refers to a primitive array";
}

}  // namespace

PrimitiveType TypeOf(const Primitive& value) {
  // The visitor receives a const reference, so decay_t strips that to reach the plain type the
  // kTypeOf specializations are keyed on. Without it each lookup would land on the Null default.
  return std::visit([](const auto& v) { return kTypeOf<std::decay_t<decltype(v)>>; }, value);
}

std::string_view Name(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  // Reached for a value outside the enumerators, such as a raw byte cast to the enum.
  return "unknown primitive";
}

std::string_view Name(BinaryType type) {
  switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
  }
  return "unknown type";
}

// Takes the raw byte so it can be asked before a cast to the enum: 0, 4, 17 (Null), 18 (String)
// and anything higher are refused.
bool IsValuePrimitive(std::uint8_t raw) { return raw >= 1 && raw <= 16 && raw != 4; }

// Only the ending counts: "LevelsData[]" and "LevelsData[][]" match, while "LevelsData[,]" does
// not.
bool NamesArrayClass(std::string_view className) { return className.ends_with("[]"); }

SlotType SlotType::Of(const MemberType& type) {
  const bool isClass = type.binaryType == BinaryType::Class || type.binaryType == BinaryType::SystemClass;
  // The class name shrinks to one flag here, so a SlotType carries no strings and is cheap to
  // copy. The name test applies to the two class kinds only.
  return {type.binaryType, type.primitive, isClass && NamesArrayClass(type.className)};
}

// Compares kinds, not class names: a Class slot accepts an object of whatever class, and the name
// check is left to GraphReader. Null has no target object, so it is not a case here.
bool Fits(SlotType type, const Object& target) {
  const auto* array = std::get_if<ArrayObject>(&target.body);
  switch (type.binary) {
    case BinaryType::Object: return true;
    case BinaryType::String: return std::holds_alternative<StringObject>(target.body);
    case BinaryType::SystemClass:
    // An array-named class still accepts a ClassObject as well as an array, and the array may be
    // of any ArrayKind.
    case BinaryType::Class: return std::holds_alternative<ClassObject>(target.body) || (type.arrayClass && array);
    case BinaryType::ObjectArray: return array && array->kind == ArrayKind::Object;
    case BinaryType::StringArray: return array && array->kind == ArrayKind::String;
    case BinaryType::PrimitiveArray:
      // The element type must match exactly, so a slot declared for Int32 arrays refuses an Int16
      // array.
      return array && array->kind == ArrayKind::Primitive && array->primitive == type.primitive;
    case BinaryType::Primitive: return false;
  }
  return false;
}

// Linear search; with duplicate names the first one wins. The pointer leads into `members` and
// ends with any change that reallocates that vector.
const Member* ClassObject::Find(std::string_view memberName) const {
  for (const Member& m : members) {
    if (m.name == memberName) return &m;
  }
  return nullptr;
}

// Skips ids already taken through Insert, which does not move nextId_. After Insert has stored ids
// 1 and 2, the first Add on a new graph steps past both and gives out 3.
ObjectId Graph::Add(std::variant<ClassObject, StringObject, ArrayObject> body) {
  while (index_.count(nextId_) != 0) ++nextId_;
  const ObjectId id = nextId_++;
  // The position is the size before the push, so this line must come before push_back.
  index_.emplace(id, objects_.size());
  objects_.push_back(Object{id, std::move(body)});
  return id;
}

ObjectId Graph::AddClass(ClassObject cls) { return Add(std::move(cls)); }
ObjectId Graph::AddString(std::string value) { return Add(StringObject{std::move(value)}); }
ObjectId Graph::AddObjectArray(std::vector<Value> elements) {
  // Int32 is a filler here, as `primitive` has meaning for Primitive arrays only. The same goes
  // for the string and typed arrays below.
  return Add(ArrayObject{ArrayKind::Object, PrimitiveType::Int32, std::nullopt, std::move(elements)});
}
ObjectId Graph::AddStringArray(std::vector<Value> elements) {
  return Add(ArrayObject{ArrayKind::String, PrimitiveType::Int32, std::nullopt, std::move(elements)});
}
ObjectId Graph::AddPrimitiveArray(PrimitiveType type, std::vector<Value> elements) {
  return Add(ArrayObject{ArrayKind::Primitive, type, std::nullopt, std::move(elements)});
}

ObjectId Graph::AddTypedArray(MemberType elementType, std::vector<Value> elements) {
  return Add(ArrayObject{ArrayKind::Object, PrimitiveType::Int32, std::move(elementType), std::move(elements)});
}

// Refuses id 0, which stands for "no object" in a default Ref or an unset root, and leaves the
// existing object in place on a duplicate id. Negative ids are accepted.
bool Graph::Insert(Object object) {
  if (object.id == 0 || index_.count(object.id) != 0) return false;
  index_.emplace(object.id, objects_.size());
  objects_.push_back(std::move(object));
  return true;
}

// Doubles from 4 until the count fits: 4 gives 4, 5 gives 8, 9 gives 16. The 64-bit counter
// matters above 2^30, where the next doubling is 2^31; that is clamped to INT32_MAX instead of
// overflowing.
std::int32_t Graph::GrowthCapacity(std::int32_t count) {
  if (count <= 0) return 0;
  std::int64_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return static_cast<std::int32_t>(std::min<std::int64_t>(capacity, INT32_MAX));
}

// The backing array is added first because the list's `_items` needs its id, so it also comes
// before the list in Objects().
ObjectId Graph::AddList(std::string className, std::optional<std::string> library, std::vector<Value> items,
                        std::int32_t capacity, std::int32_t version) {
  // Taken before the resize, which pads `items` with nulls. Three items with capacity 4 give four
  // slots and `_size` 3; a capacity below the item count is raised to that count, so no item is
  // cut off.
  const auto size = static_cast<std::int32_t>(items.size());
  items.resize(static_cast<std::size_t>(std::max(capacity, size)), Null{});
  const ObjectId array = AddObjectArray(std::move(items));
  ClassObject list;
  list.name = std::move(className);
  list.library = std::move(library);
  list.members = {
      {"_items", MemberType::OfKind(BinaryType::ObjectArray), Ref{array}},
      {"_size", MemberType::Of(PrimitiveType::Int32), Primitive{size}},
      {"_version", MemberType::Of(PrimitiveType::Int32), Primitive{version}},
  };
  return AddClass(std::move(list));
}

// For element class "LevelsData" and library "Game" the result is
// "System.Collections.Generic.List`1[[LevelsData, Game]]".
std::string Graph::SystemListName(std::string_view elementClass, std::string_view library) {
  std::string name = "System.Collections.Generic.List`1[[";
  name.append(elementClass).append(", ").append(library).append("]]");
  return name;
}

// Same steps as AddList, but the array carries a declared element type and the list's own
// `library` stays unset. The library given here appears only inside the list's name and in the
// types of `_items` and its elements.
ObjectId Graph::AddSystemList(const std::string& elementClass, const std::string& library, std::vector<Value> items,
                              std::int32_t capacity, std::int32_t version) {
  const auto size = static_cast<std::int32_t>(items.size());
  items.resize(static_cast<std::size_t>(std::max(capacity, size)), Null{});
  const ObjectId array = AddTypedArray(MemberType::ClassNamed(elementClass, library), std::move(items));
  ClassObject list;
  list.name = SystemListName(elementClass, library);
  list.members = {
      {"_items", MemberType::ClassNamed(elementClass + "[]", library), Ref{array}},
      {"_size", MemberType::Of(PrimitiveType::Int32), Primitive{size}},
      {"_version", MemberType::Of(PrimitiveType::Int32), Primitive{version}},
  };
  return AddClass(std::move(list));
}

// The pointer leads into objects_, so a later Add or Insert may invalidate it when the vector
// grows. Finish building the graph before holding on to results.
const Object* Graph::Find(ObjectId id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? nullptr : &objects_[it->second];
}
// Null covers both an unknown id and an object of another kind, as in the two lookups below;
// callers that need to tell them apart use Find.
const ClassObject* Graph::FindClass(ObjectId id) const {
  const Object* o = Find(id);
  return o ? std::get_if<ClassObject>(&o->body) : nullptr;
}
const StringObject* Graph::FindString(ObjectId id) const {
  const Object* o = Find(id);
  return o ? std::get_if<StringObject>(&o->body) : nullptr;
}
const ArrayObject* Graph::FindArray(ObjectId id) const {
  const Object* o = Find(id);
  return o ? std::get_if<ArrayObject>(&o->body) : nullptr;
}

// ---------------------------------------------------------------------------

void GraphReader::Fail(std::string message) {
  // Later messages are dropped because they are often consequences of the first. An empty message
  // would leave Ok() true.
  if (error_.empty()) error_ = std::move(message);
}

// A graph whose root was not set fails here too, since no object can be stored under id 0.
const ClassObject* GraphReader::Root(std::string_view className) {
  const ClassObject* root = graph_.FindClass(graph_.Root());
  if (root == nullptr) {
    Fail("the root object is not a class, expected class " + Quote(className));
    return nullptr;
  }
  if (root->name != className) {
    Fail("the root object is class " + Quote(root->name) + ", expected " + Quote(className));
    return nullptr;
  }
  return root;
}

const Member* GraphReader::Need(const ClassObject& cls, std::string_view member) {
  const Member* m = cls.Find(member);
  if (m == nullptr) Fail(Where(cls, member) + " is missing");
  return m;
}

// Demands the exact type, with no widening: an Int16 value fails where Int32 is asked for. It
// tests the value held, not the member's declared type. A non-null result is what lets the getters
// below call std::get without a further check.
const Primitive* GraphReader::NeedPrimitive(const ClassObject& cls, std::string_view member,
                                            PrimitiveType type) {
  const Member* m = Need(cls, member);
  if (m == nullptr) return nullptr;
  const auto* p = std::get_if<Primitive>(&m->value);
  if (p == nullptr || TypeOf(*p) != type) {
    Fail(Where(cls, member) + " should be " + std::string(Name(type)) + " but " + Describe(graph_, m->value));
    return nullptr;
  }
  return p;
}

bool GraphReader::Bool(const ClassObject& cls, std::string_view member) {
  const Primitive* p = NeedPrimitive(cls, member, PrimitiveType::Boolean);
  return p ? std::get<bool>(*p) : false;
}

std::int32_t GraphReader::Int32(const ClassObject& cls, std::string_view member) {
  const Primitive* p = NeedPrimitive(cls, member, PrimitiveType::Int32);
  return p ? std::get<std::int32_t>(*p) : 0;
}

float GraphReader::Single(const ClassObject& cls, std::string_view member) {
  const Primitive* p = NeedPrimitive(cls, member, PrimitiveType::Single);
  return p ? std::get<float>(*p) : 0.0f;
}

// A null member reads as an empty string without a failure, so the caller cannot tell null from
// empty. A missing member or a value of another kind is recorded as a failure.
std::string GraphReader::String(const ClassObject& cls, std::string_view member) {
  const Member* m = Need(cls, member);
  if (m == nullptr || std::holds_alternative<Null>(m->value)) return {};
  const auto* ref = std::get_if<Ref>(&m->value);
  const StringObject* s = ref ? graph_.FindString(ref->id) : nullptr;
  if (s == nullptr) {
    Fail(Where(cls, member) + " should be a string but " + Describe(graph_, m->value));
    return {};
  }
  return s->value;
}

// The name must match exactly. A null result with Ok() still true means the member itself was
// null.
const ClassObject* GraphReader::ClassMember(const ClassObject& cls, std::string_view member,
                                            std::string_view className) {
  const Member* m = Need(cls, member);
  if (m == nullptr || std::holds_alternative<Null>(m->value)) return nullptr;
  const auto* ref = std::get_if<Ref>(&m->value);
  const ClassObject* target = ref ? graph_.FindClass(ref->id) : nullptr;
  if (target == nullptr) {
    Fail(Where(cls, member) + " should refer to class " + Quote(className) + " but " +
         Describe(graph_, m->value));
    return nullptr;
  }
  if (target->name != className) {
    Fail(Where(cls, member) + " refers to class " + Quote(target->name) + ", expected " + Quote(className));
    return nullptr;
  }
  return target;
}

// Checks the layout from the outside in: the list object, its three members, the backing array,
// the size against the array, then each item. Any failure returns an empty vector, so an empty
// result means an empty list only while Ok() holds.
std::vector<const ClassObject*> GraphReader::List(const ClassObject& cls, std::string_view member,
                                                  std::string_view elementClass) {
  const Member* m = Need(cls, member);
  if (m == nullptr) return {};
  const auto* ref = std::get_if<Ref>(&m->value);
  const ClassObject* list = ref ? graph_.FindClass(ref->id) : nullptr;
  if (list == nullptr) {
    Fail(Where(cls, member) + " should refer to a list but " + Describe(graph_, m->value));
    return {};
  }
  const std::string listWhere = "the list in " + Where(cls, member);
  const Member* items = list->Find("_items");
  const Member* sizeMember = list->Find("_size");
  // The list is recognized by these members rather than by its class name, so lists from both
  // AddList and AddSystemList pass.
  if (items == nullptr || sizeMember == nullptr || list->Find("_version") == nullptr) {
    Fail(listWhere + " (class " + Quote(list->name) + ") lacks _items, _size or _version");
    return {};
  }
  const std::int32_t size = Int32(*list, "_size");
  // The value is not used; the call is made for its check that `_version` is an Int32.
  Int32(*list, "_version");
  // Also stops on a failure recorded earlier by this reader, even when this list is well formed.
  if (!Ok()) return {};
  const auto* itemsRef = std::get_if<Ref>(&items->value);
  const ArrayObject* array = itemsRef ? graph_.FindArray(itemsRef->id) : nullptr;
  // Arrays with a declared element type have kind Object too, so they pass here.
  if (array == nullptr || array->kind != ArrayKind::Object) {
    Fail(listWhere + " has _items that is not an object array");
    return {};
  }
  // The negative test comes first, as the cast would turn -1 into a huge number. Spare slots are
  // normal: `_size` 3 with 4 slots passes, while 5 with 4 slots fails.
  if (size < 0 || static_cast<std::size_t>(size) > array->elements.size()) {
    Fail(listWhere + " has _size " + std::to_string(size) + " but room for " +
         std::to_string(array->elements.size()));
    return {};
  }
  std::vector<const ClassObject*> out;
  out.reserve(static_cast<std::size_t>(size));
  // Slots from `size` on are spare capacity and are not looked at. A null before that point is a
  // failure, not a gap to skip.
  for (std::int32_t i = 0; i < size; ++i) {
    const Value& slot = array->elements[static_cast<std::size_t>(i)];
    const auto* itemRef = std::get_if<Ref>(&slot);
    const ClassObject* item = itemRef ? graph_.FindClass(itemRef->id) : nullptr;
    // A lambda, so the text is put together only when an item fails.
    const auto at = [&] { return listWhere + " at index " + std::to_string(i); };
    if (item == nullptr) {
      Fail(at() + " should be class " + Quote(elementClass) + " but " + Describe(graph_, slot));
      return {};
    }
    if (item->name != elementClass) {
      Fail(at() + " is class " + Quote(item->name) + ", expected " + Quote(elementClass));
      return {};
    }
    out.push_back(item);
  }
  return out;
}

}  // namespace hc::nrbf
