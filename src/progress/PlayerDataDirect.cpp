#include "progress/PlayerDataCodec.h"

// The save file straight from and into the record, without an object graph.
//
// For a record of L levels and C cats the general writer's stream is always
// the same bytes apart from L, C and the field values: fixed class and list
// records, the two `_items` arrays (capacity slots, element references with
// ids in order, one null run), the first level and cat with their member
// layouts and every later one as ClassWithId, and MessageEnd. One walk over
// that layout, Walk() below, either writes it (Writer) or checks a stream
// against it while picking the values out (Checker). The checker therefore
// accepts exactly the streams the writer can produce; anything else, however
// close, is not a guess for it to make but a stream for the general reader.

#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/NrbfGraph.h"
#include "platform/storage/NrbfReader.h"

namespace hc {

namespace {

// Record types of the format, as far as this layout uses them.
enum : std::uint8_t {
  kStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
};
// BinaryTypeEnumeration and PrimitiveTypeEnumeration values used here.
enum : std::uint8_t { kPrimitive = 0, kSystemClass = 3, kClass = 4 };
enum : std::uint8_t { kBoolean = 1, kInt32 = 8, kSingle = 11 };

// Stream ids as the general writer hands them out: the root, the library, the
// two lists, their `_items` arrays, then levels and cats in order.
constexpr std::int32_t kLibraryId = 2, kLevelListId = 3, kCatListId = 4, kLevelArrayId = 5, kCatArrayId = 6,
                       kFirstRecordId = 7;
// Bytes of one level's and one cat's values.
constexpr std::size_t kLevelValues = 1 + 1 + 4, kCatValues = 1 + 4 + 4 + 4;
// Larger lists get a capacity the general writer caps; leave them to it.
constexpr std::int32_t kMaxDirectCount = 1 << 28;

struct Bytes {
  std::vector<std::uint8_t> b;
  Bytes& U8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& Text(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      U8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// The fixed stretches of the layout, built once.
struct Pieces {
  Bytes head;          // header .. the level list up to its `_size`
  Bytes catList;       // the cat list up to its `_size`
  Bytes levelArray;    // BinaryArray of the levels up to its length
  Bytes levelElement;  // ... and its element type
  Bytes catArray, catElement;
  Bytes levelLayout;   // the first level after its id: name, members, types, library
  Bytes catLayout;

  Pieces() {
    const std::string_view lib = kSaveLibraryName;
    const std::string levelListName = nrbf::Graph::SystemListName("LevelsData", lib);
    const std::string catListName = nrbf::Graph::SystemListName("CatData", lib);
    head.U8(kStreamHeader).I32(1).I32(-1).I32(1).I32(0);
    head.U8(kBinaryLibrary).I32(kLibraryId).Text(lib);
    head.U8(kClassWithMembersAndTypes).I32(1).Text("PlayerData").I32(2).Text("levels").Text("cats");
    head.U8(kSystemClass).U8(kSystemClass).Text(levelListName).Text(catListName).I32(kLibraryId);
    head.U8(kMemberReference).I32(kLevelListId).U8(kMemberReference).I32(kCatListId);
    const auto list = [&](Bytes& out, std::int32_t id, const std::string& name, std::string_view arrayClass,
                          std::int32_t arrayId) {
      out.U8(kSystemClassWithMembersAndTypes).I32(id).Text(name).I32(3).Text("_items").Text("_size").Text("_version");
      out.U8(kClass).U8(kPrimitive).U8(kPrimitive).Text(arrayClass).I32(kLibraryId).U8(kInt32).U8(kInt32);
      out.U8(kMemberReference).I32(arrayId);
    };
    list(head, kLevelListId, levelListName, "LevelsData[]", kLevelArrayId);
    list(catList, kCatListId, catListName, "CatData[]", kCatArrayId);
    // One dimension (shape 0: single), then the length.
    levelArray.U8(kBinaryArray).I32(kLevelArrayId).U8(0).I32(1);
    levelElement.U8(kClass).Text("LevelsData").I32(kLibraryId);
    catArray.U8(kBinaryArray).I32(kCatArrayId).U8(0).I32(1);
    catElement.U8(kClass).Text("CatData").I32(kLibraryId);
    levelLayout.Text("LevelsData").I32(3).Text("isLevelCompleted").Text("islevelUnlocked").Text("startsCollected");
    levelLayout.U8(kPrimitive).U8(kPrimitive).U8(kPrimitive).U8(kBoolean).U8(kBoolean).U8(kInt32).I32(kLibraryId);
    catLayout.Text("CatData").I32(4).Text("isUnlock").Text("price").Text("speed").Text("jumpSpeed");
    catLayout.U8(kPrimitive).U8(kPrimitive).U8(kPrimitive).U8(kPrimitive);
    catLayout.U8(kBoolean).U8(kInt32).U8(kSingle).U8(kSingle).I32(kLibraryId);
  }

  static const Pieces& Get() {
    static const Pieces pieces;
    return pieces;
  }
};

std::size_t NullRunSize(std::int32_t nulls) { return nulls == 0 ? 0 : nulls == 1 ? 1 : nulls < 256 ? 2 : 5; }

std::size_t ArraySize(const Bytes& array, const Bytes& element, std::int32_t count) {
  const std::int32_t capacity = nrbf::Graph::GrowthCapacity(count);
  return array.b.size() + 4 + element.b.size() + 5 * static_cast<std::size_t>(count) + NullRunSize(capacity - count);
}

// Records after the first: type, id, metadata id, values.
std::size_t RecordsSize(const Bytes& layout, std::int32_t count, std::size_t values) {
  if (count == 0) return 0;
  return 1 + 4 + layout.b.size() + values + static_cast<std::size_t>(count - 1) * (1 + 4 + 4 + values);
}

// The whole stream's length for these counts (each at most kMaxDirectCount).
std::size_t StreamSize(std::int32_t levels, std::int32_t cats) {
  const Pieces& p = Pieces::Get();
  return p.head.b.size() + 8 + p.catList.b.size() + 8 + ArraySize(p.levelArray, p.levelElement, levels) +
         ArraySize(p.catArray, p.catElement, cats) + RecordsSize(p.levelLayout, levels, kLevelValues) +
         RecordsSize(p.catLayout, cats, kCatValues) + 1;
}

// Member and array slots the general reader charges against its limit for
// this layout: the root's two members, three per list, the arrays' capacity,
// each record's members.
std::size_t StreamSlots(std::int32_t levels, std::int32_t cats) {
  return 2 + 3 + 3 + static_cast<std::size_t>(nrbf::Graph::GrowthCapacity(levels)) +
         static_cast<std::size_t>(nrbf::Graph::GrowthCapacity(cats)) + 3 * static_cast<std::size_t>(levels) +
         4 * static_cast<std::size_t>(cats);
}

class Writer {
 public:
  explicit Writer(std::uint8_t* out) : p_(out) {}
  bool Fixed(const Bytes& bytes) {
    std::memcpy(p_, bytes.b.data(), bytes.b.size());
    p_ += bytes.b.size();
    return true;
  }
  bool U8(std::uint8_t v) {
    *p_++ = v;
    return true;
  }
  bool I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    p_[0] = static_cast<std::uint8_t>(u);
    p_[1] = static_cast<std::uint8_t>(u >> 8);
    p_[2] = static_cast<std::uint8_t>(u >> 16);
    p_[3] = static_cast<std::uint8_t>(u >> 24);
    p_ += 4;
    return true;
  }
  // A count the record supplies; written as is.
  bool Count(const std::int32_t& v) { return I32(v); }
  bool Bool(const bool& v) { return U8(v ? 1 : 0); }
  bool Int(const std::int32_t& v) { return I32(v); }
  bool Float(const float& v) { return I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
  // The record already has its lists.
  bool Lists(const PlayerData&, std::int32_t, std::int32_t) { return true; }

 private:
  std::uint8_t* p_;
};

class Checker {
 public:
  explicit Checker(std::span<const std::uint8_t> in) : in_(in) {}
  bool Fixed(const Bytes& bytes) {
    if (in_.size() - pos_ < bytes.b.size() || std::memcmp(in_.data() + pos_, bytes.b.data(), bytes.b.size()) != 0) {
      return false;
    }
    pos_ += bytes.b.size();
    return true;
  }
  bool U8(std::uint8_t v) {
    if (pos_ == in_.size() || in_[pos_] != v) return false;
    ++pos_;
    return true;
  }
  bool I32(std::int32_t v) {
    std::int32_t got = 0;
    return Int(got) && got == v;
  }
  bool Count(std::int32_t& v) { return Int(v) && v >= 0 && v <= kMaxDirectCount; }
  bool Bool(bool& v) {
    if (pos_ == in_.size() || in_[pos_] > 1) return false;
    v = in_[pos_++] == 1;
    return true;
  }
  bool Int(std::int32_t& v) {
    if (in_.size() - pos_ < 4) return false;
    const std::uint8_t* b = in_.data() + pos_;
    v = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                  std::uint32_t{b[3]} << 24);
    pos_ += 4;
    return true;
  }
  bool Float(float& v) {
    std::int32_t bits = 0;
    if (!Int(bits)) return false;
    v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    return true;
  }
  // Sizes the lists once both counts are known, and only when the stream is
  // exactly as long as those counts make it and the general reader would not
  // refuse it for its size: nothing is allocated from a count the bytes do not
  // back.
  bool Lists(PlayerData& d, std::int32_t levels, std::int32_t cats) {
    if (in_.size() != StreamSize(levels, cats) || StreamSlots(levels, cats) > nrbf::DecodeLimits{}.maxSlots) {
      return false;
    }
    d.levels.resize(static_cast<std::size_t>(levels));
    d.cats.resize(static_cast<std::size_t>(cats));
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

template <class Io>
bool ElementArray(Io& io, const Bytes& array, const Bytes& element, std::int32_t count, std::int32_t firstId) {
  const std::int32_t capacity = nrbf::Graph::GrowthCapacity(count);
  if (!io.Fixed(array) || !io.I32(capacity) || !io.Fixed(element)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!io.U8(kMemberReference) || !io.I32(firstId + i)) return false;
  }
  const std::int32_t nulls = capacity - count;
  if (nulls == 1) return io.U8(kObjectNull);
  if (nulls > 1 && nulls < 256) return io.U8(kObjectNullMultiple256) && io.U8(static_cast<std::uint8_t>(nulls));
  if (nulls >= 256) return io.U8(kObjectNullMultiple) && io.I32(nulls);
  return true;
}

// The record's first entry of a kind carries the member layout; the rest refer
// to it by the first one's id.
template <class Io>
bool RecordHead(Io& io, const Bytes& layout, std::int32_t id, std::int32_t firstId) {
  if (id == firstId) return io.U8(kClassWithMembersAndTypes) && io.I32(id) && io.Fixed(layout);
  return io.U8(kClassWithId) && io.I32(id) && io.I32(firstId);
}

// The whole stream, in order: `d` is a const record for the writer.
template <class Io, class Record>
bool Walk(Io& io, Record& d) {
  const Pieces& p = Pieces::Get();
  auto levels = static_cast<std::int32_t>(d.levels.size());
  auto cats = static_cast<std::int32_t>(d.cats.size());
  // `_size` and `_version`: a list filled by appending has seen one change per entry.
  if (!io.Fixed(p.head) || !io.Count(levels) || !io.I32(levels)) return false;
  if (!io.Fixed(p.catList) || !io.Count(cats) || !io.I32(cats)) return false;
  if (!io.Lists(d, levels, cats)) return false;
  const std::int32_t firstCat = kFirstRecordId + levels;
  if (!ElementArray(io, p.levelArray, p.levelElement, levels, kFirstRecordId) ||
      !ElementArray(io, p.catArray, p.catElement, cats, firstCat)) {
    return false;
  }
  for (std::int32_t i = 0; i < levels; ++i) {
    auto& l = d.levels[static_cast<std::size_t>(i)];
    if (!RecordHead(io, p.levelLayout, kFirstRecordId + i, kFirstRecordId) || !io.Bool(l.isLevelCompleted) ||
        !io.Bool(l.islevelUnlocked) || !io.Int(l.startsCollected)) {
      return false;
    }
  }
  for (std::int32_t i = 0; i < cats; ++i) {
    auto& c = d.cats[static_cast<std::size_t>(i)];
    if (!RecordHead(io, p.catLayout, firstCat + i, firstCat) || !io.Bool(c.isUnlock) || !io.Int(c.price) ||
        !io.Float(c.speed) || !io.Float(c.jumpSpeed)) {
      return false;
    }
  }
  return io.U8(kMessageEnd);
}

}  // namespace

std::vector<std::uint8_t> EncodePlayerData(const PlayerData& data) {
  if (data.levels.size() > kMaxDirectCount || data.cats.size() > kMaxDirectCount) {
    return EncodePlayerDataGeneral(data);
  }
  std::vector<std::uint8_t> out(
      StreamSize(static_cast<std::int32_t>(data.levels.size()), static_cast<std::int32_t>(data.cats.size())));
  Writer w(out.data());
  Walk(w, data);
  return out;
}

std::optional<PlayerData> DecodePlayerDataDirect(std::span<const std::uint8_t> bytes) {
  PlayerData d;
  Checker c(bytes);
  if (Walk(c, d) && c.AtEnd()) return d;
  return std::nullopt;
}

Expected<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes) {
  if (auto d = DecodePlayerDataDirect(bytes)) return std::move(*d);
  return DecodePlayerDataGeneral(bytes);
}

}  // namespace hc
