/*
 * Turns a recorded run into a compact byte stream and back. EncodeReplay writes the header fields,
 * held inputs, a stream of one-byte operations and a track through Out, then SealReplayBody adds
 * magic, format, length and checksum. DecodeReplay checks that wrapper first and reads the body
 * through In, in the same order. Out and In keep the same running state (last places, stick steps,
 * scripted axes, names), since many values are stored as changes from it: writing an operation
 * must update that state exactly as reading it does. Input operations come before the frame they
 * belong to.
 */
#include "platform/core/Math.h"
#include "platform/recording/ReplayFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

namespace hc {
namespace {

constexpr char kMagic[8] = {'H', 'C', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Counted in bytes. In::Text refuses a longer text before it allocates anything.
constexpr size_t kMaxText = 1024;
constexpr size_t kMaxInfo = 64;
// A track stays within a kilometre: a float keeps its millimetres there.
constexpr double kTrackReach = 1000;

// Places that move (the pointer, a finger) and sticks in motion are kept as
// the change of their change: a hand in motion moves much as it did the
// frame before, so that is a small number, a byte or a nibble.
enum Op : uint8_t {
  // The numbers are stored in the file, so a new meaning for one needs a new ReplayFile::kFormat.
  // From 16 up they are the starts of ranges, whose low bits carry a kind, a mask, a finger or a
  // step difference.
  kEnd = 0,
  kRun = 1,         // varint n: n frames with the last step and no input
  kFrameRaw = 2,    // f32: one frame with this step
  kFrameMicro = 3,  // varint: one frame with this many microseconds
  kPress = 4,       // text
  kScreen = 5,      // f32 f32
  kCheck = 6,       // u64, after the frames so far
  kPointerDrag = 7, // a motion: the pointer and its touch moved there
  kFrame = 8,       // one frame with the last step
  kAxis = 9,        // a name, the change of its steps: a scripted axis set anew
  // The range is 16 to 31, up to kSticks: a seventeenth event kind would collide with the stick
  // operations.
  kEvent = 16,      // + the event's kind
  // + a mask of the stick axes that moved, in their order: the change of
  // each one's change, a signed varint each, or packed two to a byte.
  kSticks = 32,
  // The mask fills the low four bits of both stick operations, so at most four axes fit. Axes 0, 1
  // and 3 give mask 11, written as 43 unpacked and 59 packed.
  kSticksPacked = 48,
  kFinger = 64,     // + a finger's number (0..15): its touch moved, a motion
  // 128 + d, d in -64..63: one frame whose step is d microseconds longer
  // than the last (a window's frames differ by a little each).
  kFrameNudge = 128,
};
// Holds only while AxisSet is the last kind; a kind added after it would be refused on reading.
constexpr uint8_t kKindCount = static_cast<uint8_t>(InputEvent::Kind::AxisSet) + 1;
constexpr size_t kAxes = static_cast<size_t>(PadAxis::Count);
// A float holds every whole number up to 2^24, so a count below this converts exactly. It is
// 1048576 pixels.
constexpr int64_t kMaxMotion = int64_t{1} << 24;  // sixteenths of a pixel in a frame
constexpr int64_t kMaxScriptSteps = int64_t{1} << 20;

// `v` as whole steps of the input system's grid, within `limit` of rest.
bool AxisSteps(float v, int64_t limit, int32_t& steps) {
  // Negative zero is refused because step 0 reads back as plus zero and the sign would be lost;
  // Value then stores it as a raw float.
  if (!std::isfinite(v) || (v == 0 && std::signbit(v))) return false;
  const double st = std::round(static_cast<double>(v) * kAxisSteps);
  // The limit is tested on the double, before the cast, so a huge value cannot overflow the
  // integer.
  if (std::fabs(st) > static_cast<double>(limit)) return false;
  steps = static_cast<int32_t>(st);
  // The division is the one the reader does, so true means the value comes back bit for bit. A
  // value merely near a step is refused rather than rounded.
  return static_cast<float>(steps) / kAxisSteps == v;
}

// The move from `from` to `p` in whole sixteenths of a pixel, when it is one.
bool Sixteenths(Vec2 p, Vec2 from, glm::i64vec2& d) {
  const Vec2 f = (p - from) * kPlaceSteps;
  // Written as a negated "less than" so that a NaN, which fails every comparison, is refused too.
  if (!(std::fabs(f.x) < static_cast<float>(kMaxMotion) && std::fabs(f.y) < static_cast<float>(kMaxMotion))) return false;
  d = glm::i64vec2(static_cast<int64_t>(std::round(f.x)), static_cast<int64_t>(std::round(f.y)));
  // Repeats the sum In::Move does. If float rounding would land the reader anywhere but on `p`,
  // the caller stores the two floats instead. `d` is already filled when this fails.
  return from + Vec2(static_cast<float>(d.x), static_cast<float>(d.y)) / kPlaceSteps == p;
}

// The common reflected CRC-32. The table is built on the first call and kept; an empty span gives
// 0.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// A frame step of whole microseconds is written as that count: a window's
// frame loop rounds its steps so (FrameStepFromMicroseconds).
bool WholeMicroseconds(float dt, uint32_t& us) {
  const double d = std::round(static_cast<double>(dt) * 1e6);
  // The range is one microsecond to one second, the same one DecodeReplay accepts; a NaN fails it
  // as well.
  if (!(d >= 1 && d <= 1e6)) return false;
  us = static_cast<uint32_t>(d);
  // 0.016667f gives 16667 and divides back to the same float, so it passes. 1.0f / 60 also rounds
  // to 16667 but is a slightly different float, so it is refused and EncodeReplay writes it raw.
  return static_cast<float>(us) / 1e6f == dt;
}

// Where a thing that has a place was last, and its last move (sixteenths).
struct Place {
  Vec2 at{0};
  glm::i64vec2 move{0};
};

// Where each thing that has a place was last: the pointer, and each touch.
struct Places {
  Place pointer;
  std::map<int64_t, Place> touches;
  // Gives the place an event's position is measured from, to be updated by the caller. A finger's
  // entry is made on first use and copies the pointer's place of that moment, so writer and reader
  // must ask at the same point in the stream.
  Place& Of(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind != K::TouchDown && e.kind != K::TouchMove && e.kind != K::TouchUp) return pointer;
    // A finger starts from where the pointer is; the pointer's own touch goes with it.
    if (e.touchId == kPointerTouchId) return pointer;
    // A finger's place stays after TouchUp, so the same id coming down again is measured from
    // where it last was.
    return touches.try_emplace(e.touchId, Place{pointer.at, {}}).first->second;
  }
};

// The writing side. Numbers go low byte first whatever the machine; one object must serve the
// whole body, as its remembered state carries on from the held inputs into the frames.
struct Out {
  std::vector<uint8_t> b;
  Places places;
  // One table for presses, named buttons and scripted axes, numbered in order of first use.
  std::vector<std::string> names;
  std::array<int32_t, kAxes> pad{};   // each stick axis's last whole steps
  std::array<int32_t, kAxes> padMove{};  // and its last change
  std::map<std::string, int32_t, std::less<>> axes;  // each scripted axis's last steps (kAxis)
  void U8(uint8_t v) { b.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Var(uint64_t v) {
    // Seven bits a byte, low ones first, with the top bit set while more follow: 300 becomes 172,
    // 2.
    while (v >= 0x80) {
      b.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    b.push_back(static_cast<uint8_t>(v));
  }
  // Folds the sign into the lowest bit so small negatives stay short: 0, -1, 1, -2 become 0, 1, 2,
  // 3. A plain cast would make -1 a ten-byte varint.
  void Signed(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void Text(std::string_view s) {
    Var(s.size());
    b.insert(b.end(), s.begin(), s.end());
  }
  // A name seen before is its number; a new one is 0 and its text.
  void Name(const std::string& s) {
    // The number is the index plus one, which leaves 0 free to announce a new name.
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) return Var(i + 1);
    Var(0);
    Text(s);
    names.push_back(s);
  }
  // The same place as the last one, a difference in sixteenths of a pixel,
  // or the two floats as they are.
  void Position(Vec2 p, Place& last) {
    glm::i64vec2 d{0};
    if (p == last.at) {
      U8(0);
    } else if (Sixteenths(p, last.at, d)) {
      U8(1);
      Signed(d.x);
      Signed(d.y);
    } else {
      U8(2);
      F32(p.x);
      F32(p.y);
      // Sixteenths may have filled `d` before it refused the move. The reader sets the last move
      // to zero for raw floats, so it must be zero here too, or the next Motion would decode
      // wrongly.
      d = {0, 0};
    }
    last = {p, d};
  }
  // A move in whole sixteenths (Sixteenths said so) as the change from the last move.
  void Motion(Vec2 p, Place& last) {
    glm::i64vec2 d{0};
    // The result can be ignored because callers have just tested the same move. With a last move
    // of 12 sixteenths and now 14, only 2 is stored, in one byte.
    Sixteenths(p, last.at, d);
    Signed(d.x - last.move.x);
    Signed(d.y - last.move.y);
    last = {p, d};
  }
  // 0, 1 and -1 in a byte; a whole step of the input system's grid as that
  // count, or for a stick axis (`axis` >= 0) as the change from its last;
  // anything else as it is. `tag` goes in the byte's high bits.
  void Value(float v, int axis = -1, uint8_t tag = 0) {
    int32_t steps = 0;
    const bool whole = AxisSteps(v, axis >= 0 ? kAxisSteps : kMaxScriptSteps, steps);
    // Tested first, so a stick at 0, 1 or -1 also goes as a change and `pad` stays true to its
    // position. Off-grid values leave `pad` as it was, on both sides.
    if (whole && axis >= 0) {
      U8(static_cast<uint8_t>(tag | 6));
      Signed(steps - pad[static_cast<size_t>(axis)]);
      pad[static_cast<size_t>(axis)] = steps;
      // The reader clears the last change here as well; Sticks measures its next change of change
      // from it.
      padMove[static_cast<size_t>(axis)] = 0;
    } else if (v == 0 && !std::signbit(v)) U8(tag | 0);
    else if (v == 1) U8(tag | 1);
    else if (v == -1) U8(tag | 2);
    else if (whole) {
      U8(tag | 4);
      Signed(steps);
    } else {
      U8(tag | 3);
      F32(v);
    }
  }
  // `compact`: in the frames' stream, where the operations of their own go.
  void Event(const InputEvent& e, bool compact = true) {
    using K = InputEvent::Kind;
    int32_t steps = 0;
    glm::i64vec2 d{0};
    if (compact && e.kind == K::AxisSet && AxisSteps(e.value, kMaxScriptSteps, steps)) {
      // A script steering every frame: the change of the axis's steps.
      U8(kAxis);
      Name(e.name);
      int32_t& last = axes[e.name];
      Signed(steps - last);
      last = steps;
      return;
    }
    // Only ids 0 to 15 fit in the operation's low bits; other touches, and moves that are not
    // whole sixteenths, take the longer form below with the id spelled out.
    if (compact && e.kind == K::TouchMove && e.touchId >= 0 && e.touchId < 16 &&
        Sixteenths(e.position, places.Of(e).at, d)) {
      U8(static_cast<uint8_t>(kFinger + e.touchId));
      Motion(e.position, places.Of(e));
      return;
    }
    U8(static_cast<uint8_t>(kEvent + static_cast<uint8_t>(e.kind)));
    switch (e.kind) {
      case K::KeyDown: case K::KeyUp: Var(static_cast<uint16_t>(e.key)); break;
      case K::PointerDown: case K::PointerUp:
        U8(static_cast<uint8_t>(e.button));
        Position(e.position, places.Of(e));
        break;
      case K::PointerMove: Position(e.position, places.Of(e)); break;
      case K::TouchDown: case K::TouchUp: case K::TouchMove:
        Signed(e.touchId);
        Position(e.position, places.Of(e));
        break;
      case K::PadAxisMoved:
        // The axis sits above bit 3 and the value's form in the three bits below, so both share
        // one byte: axis 2 sent as a change is 2 * 8 + 6 = 22.
        Value(e.value, e.padAxis < PadAxis::Count ? static_cast<int>(e.padAxis) : -1,
              static_cast<uint8_t>(static_cast<uint8_t>(e.padAxis) << 3));
        break;
      case K::PadButtonDown: case K::PadButtonUp: U8(static_cast<uint8_t>(e.padButton)); break;
      case K::NamedButtonDown: case K::NamedButtonUp: Name(e.name); break;
      case K::FocusChanged: case K::MinimizedChanged: Value(e.value); break;
      case K::AxisSet:
        Name(e.name);
        // NaN has a form of its own, which In::Value accepts only for this kind.
        if (std::isnan(e.value)) U8(5);
        else Value(e.value);
        break;
    }
  }
  // The stick axes moving at `i` on, each once and in their order, on the
  // grid: one operation. Returns how many events it took (0: none moved so).
  size_t Sticks(const std::vector<InputEvent>& events, size_t i) {
    unsigned mask = 0;
    std::array<int32_t, kAxes> now{}, change{};
    size_t n = 0;
    bool packs = true;
    for (; i + n < events.size(); ++n) {
      const InputEvent& e = events[i + n];
      int32_t steps = 0;
      // Shifting the mask down by this axis leaves something if the same or a later axis was
      // already taken. That ends the group: the mask cannot tell order or repeats, so axis 1 after
      // axis 3 starts a new operation.
      if (e.kind != InputEvent::Kind::PadAxisMoved || e.padAxis >= PadAxis::Count || (mask >> static_cast<unsigned>(e.padAxis)) != 0 ||
          !AxisSteps(e.value, kAxisSteps, steps))
        break;
      const auto a = static_cast<size_t>(e.padAxis);
      mask |= 1u << a;
      now[a] = steps;
      change[a] = steps - pad[a];
      const int32_t dd = change[a] - padMove[a];
      // One axis outside the signed nibble's range makes the whole group unpacked.
      packs = packs && dd >= -8 && dd <= 7;
    }
    if (!mask) return 0;
    // At step 100 after a change of 5, a stick now at 107 has changed by 7, so the stored number
    // is 2. A stick moving evenly stores 0.
    U8(static_cast<uint8_t>((packs ? kSticksPacked : kSticks) + mask));
    int half = -1;  // a nibble waiting for its partner
    for (size_t a = 0; a < kAxes; ++a) {
      if (!(mask & (1u << a))) continue;
      const int32_t dd = change[a] - padMove[a];
      if (!packs) {
        Signed(dd);
      } else if (half < 0) {
        half = dd & 15;
      } else {
        // The earlier axis takes the low nibble: -3 then 2 become 13 | 2 << 4 = 45.
        U8(static_cast<uint8_t>(half | (dd & 15) << 4));
        half = -1;
      }
      pad[a] = now[a];
      padMove[a] = change[a];
    }
    // An odd count leaves the upper nibble zero, which the reader checks.
    if (half >= 0) U8(static_cast<uint8_t>(half));
    return n;
  }
  // A mouse's move comes with its touch's at the same place: one operation.
  void Events(const std::vector<InputEvent>& events) {
    using K = InputEvent::Kind;
    for (size_t i = 0; i < events.size(); ++i) {
      const InputEvent& e = events[i];
      glm::i64vec2 d{0};
      // Both events must name the same place, since one stored motion gives both. The pointer's
      // own touch shares the pointer's Place, so a single update serves the two.
      if (e.kind == K::PointerMove && i + 1 < events.size() && events[i + 1].kind == K::TouchMove &&
          events[i + 1].touchId == kPointerTouchId && events[i + 1].position == e.position &&
          Sixteenths(e.position, places.pointer.at, d)) {
        U8(kPointerDrag);
        Motion(e.position, places.pointer);
        ++i;
        continue;
      }
      if (const size_t n = Sticks(events, i)) {
        // The loop adds the last one itself.
        i += n - 1;
        continue;
      }
      Event(e);
    }
  }
};

// The reading side. A read that fails records why and returns a zero or filler, so code can read
// several fields in a row and test `why` afterwards; what was read is worth nothing once `why` is
// set.
struct In {
  std::span<const uint8_t> b;
  size_t at = 0;
  std::string why;  // the first fault
  Places places;
  std::vector<std::string> names;
  std::array<int32_t, kAxes> pad{};
  std::array<int32_t, kAxes> padMove{};
  std::map<std::string, int32_t, std::less<>> axes;
  // Keeps the first message, as later ones tend to follow from it, and returns false so that
  // callers can return it directly.
  bool Fail(std::string w) {
    if (why.empty()) why = std::move(w);
    return false;
  }
  // `at` moves only after this passes, so it stays within the span and the subtraction cannot
  // wrap. Adding `n` to `at` instead could overflow.
  bool Need(size_t n) { return b.size() - at >= n ? true : Fail("is cut short"); }
  uint8_t U8() { return Need(1) ? b[at++] : 0; }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at++]) << (8 * i);
    return v;
  }
  uint64_t U64() {
    // The low half is read in a statement of its own, because the order of two reads within one
    // expression is not fixed.
    const uint64_t lo = U32();
    return lo | static_cast<uint64_t>(U32()) << 32;
  }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  float Finite(const char* what) {
    const float v = F32();
    if (!std::isfinite(v)) Fail(std::string("holds a ") + what + " that is not a number");
    return v;
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t c = U8();
      // U8 gives 0 at the end of the data, which would otherwise look like the number's last byte.
      if (!why.empty()) return 0;
      v |= static_cast<uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    // Reached when a tenth byte still asks for more.
    Fail("holds a number too long to be one");
    return 0;
  }
  int64_t Signed() {
    const uint64_t v = Var();
    // Undoes Out::Signed: 3 gives 1 ^ -1 = -2, and 4 gives 2.
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  std::string Text() {
    const uint64_t n = Var();
    if (n > kMaxText) {
      Fail("holds a text too long to be one");
      return {};
    }
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(b.data() + at), n);
    at += n;
    return s;
  }
  std::string Name() {
    const uint64_t n = Var();
    if (n == 0) {
      if (names.size() >= 4096) {
        Fail("holds too many names");
        return {};
      }
      // Added even if Text failed; the fault already recorded stops the decode.
      names.push_back(Text());
      return names.back();
    }
    if (n > names.size()) {
      Fail("names a name it never gave");
      return {};
    }
    return names[n - 1];
  }
  // `d` sixteenths on from `last`.
  Vec2 Move(Place& last, glm::i64vec2 d) {
    // The same bound as in Sixteenths, so a move Out wrote passes.
    if (std::llabs(d.x) >= kMaxMotion || std::llabs(d.y) >= kMaxMotion) {
      Fail("holds a pointer move too far to be one");
      return last.at;
    }
    // The move is kept along with the place, as the next Motion is stored relative to it.
    last = {last.at + Vec2(static_cast<float>(d.x), static_cast<float>(d.y)) / kPlaceSteps, d};
    return last.at;
  }
  Vec2 Position(Place& last) {
    switch (U8()) {
      case 0: last.move = {0, 0}; break;
      case 1: {
        // Declarators run left to right, so x is read before y.
        const int64_t dx = Signed(), dy = Signed();
        return Move(last, {dx, dy});
      }
      case 2: {
        const float x = Finite("position"), y = Finite("position");
        last = {Vec2(x, y), {0, 0}};
        break;
      }
      default: Fail("holds a position of an unknown kind");
    }
    return last.at;
  }
  Vec2 Motion(Place& last) {
    const int64_t ddx = Signed(), ddy = Signed();
    // Two moves each below kMaxMotion differ by less than twice that. Testing before the sum keeps
    // the addition in Motion from overflowing.
    if (std::llabs(ddx) >= 2 * kMaxMotion || std::llabs(ddy) >= 2 * kMaxMotion) {
      Fail("holds a pointer move too far to be one");
      return last.at;
    }
    return Move(last, last.move + glm::i64vec2(ddx, ddy));
  }
  // A byte of 0xff means "read it here". A stick's caller has already split the byte and passes 0
  // to 7, so the two cannot be confused.
  float Value(bool clears = false, int axis = -1, uint8_t byte = 0xff) {
    if (byte == 0xff) byte = U8();
    switch (byte) {
      case 0: return 0;
      case 1: return 1;
      case 2: return -1;
      case 3: return Finite("value");
      case 4: {
        const int64_t steps = Signed();
        if (std::llabs(steps) > (axis >= 0 ? kAxisSteps : kMaxScriptSteps)) {
          Fail("holds a stick past its end");
          return 0;
        }
        // A position given outright becomes the base that later changes add to, with no last
        // change.
        if (axis >= 0) pad[static_cast<size_t>(axis)] = static_cast<int32_t>(steps), padMove[static_cast<size_t>(axis)] = 0;
        return static_cast<float>(steps) / kAxisSteps;
      }
      case 5:
        // For other kinds it falls through to the fault below.
        if (clears) return std::numeric_limits<float>::quiet_NaN();
        break;
      case 6: {
        if (axis < 0) break;
        const int64_t change = Signed();
        // Two positions within the stick's range differ by at most 2 * kAxisSteps, so the clamp
        // alters no change Out writes; it only keeps a wild number from overflowing the sum, which
        // the next test then refuses.
        const int64_t now = static_cast<int64_t>(pad[static_cast<size_t>(axis)]) + std::clamp<int64_t>(change, -4 * kAxisSteps, 4 * kAxisSteps);
        if (std::llabs(now) > kAxisSteps) {
          Fail("holds a stick past its end");
          return 0;
        }
        pad[static_cast<size_t>(axis)] = static_cast<int32_t>(now);
        padMove[static_cast<size_t>(axis)] = 0;
        return static_cast<float>(now) / kAxisSteps;
      }
      default: break;
    }
    Fail("holds a value of an unknown kind");
    return 0;
  }
  bool Event(uint8_t kind, InputEvent& e) {
    using K = InputEvent::Kind;
    if (kind >= kKindCount) return Fail("holds an input of an unknown kind");
    e.kind = static_cast<K>(kind);
    switch (e.kind) {
      case K::KeyDown: case K::KeyUp: {
        const uint64_t k = Var();
        // Key 0 is refused as an input, though DecodeReplay accepts it as a binding.
        if (k == 0 || k >= static_cast<uint64_t>(Key::Count)) return Fail("holds an unknown key");
        e.key = static_cast<Key>(k);
        break;
      }
      case K::PointerDown: case K::PointerUp:
        e.button = U8();
        if (e.button > 2) return Fail("holds an unknown pointer button");
        e.position = Position(places.Of(e));
        break;
      case K::PointerMove: e.position = Position(places.Of(e)); break;
      case K::TouchDown: case K::TouchUp: case K::TouchMove:
        e.touchId = Signed();
        e.position = Position(places.Of(e));
        break;
      case K::PadAxisMoved: {
        const uint8_t byte = U8();
        const uint8_t a = static_cast<uint8_t>(byte >> 3);
        if (a >= static_cast<uint8_t>(PadAxis::Count)) return Fail("holds an unknown stick axis");
        e.padAxis = static_cast<PadAxis>(a);
        e.value = Value(false, a, static_cast<uint8_t>(byte & 7));
        break;
      }
      case K::PadButtonDown: case K::PadButtonUp: {
        const uint8_t p = U8();
        if (p >= static_cast<uint8_t>(PadButton::Count)) return Fail("holds an unknown pad button");
        e.padButton = static_cast<PadButton>(p);
        break;
      }
      case K::NamedButtonDown: case K::NamedButtonUp: e.name = Name(); break;
      case K::FocusChanged: case K::MinimizedChanged: e.value = Value(); break;
      case K::AxisSet:
        e.name = Name();
        e.value = Value(true);
        break;
    }
    // The reads above report faults only through `why`, so this is where they reach the caller.
    return why.empty();
  }
};

}  // namespace

std::string ReplayFile::Info(std::string_view key) const {
  // A missing key and a key stored with an empty value give the same answer.
  for (const auto& [k, v] : info)
    if (k == key) return v;
  return {};
}

void ReplayFile::SetInfo(std::string_view key, std::string value) {
  for (auto& [k, v] : info)
    if (k == key) {
      // Replaced in place, so entries keep their order in the file.
      v = std::move(value);
      return;
    }
  info.emplace_back(std::string(key), std::move(value));
}

double ReplayFile::Seconds() const {
  // Summed in double, so small steps still count in full late in a long run.
  double s = 0;
  for (const ReplayFrame& f : frames) s += f.dt;
  return s;
}

std::vector<uint8_t> EncodeReplay(const ReplayFile& r) {
  Out o;
  o.Text(r.build);
  o.Var(r.info.size());
  for (const auto& [k, v] : r.info) {
    o.Text(k);
    o.Text(v);
  }
  o.U64(r.seed);
  uint64_t accumulator;
  // Copied as bits, so the reader starts from exactly the same accumulator.
  std::memcpy(&accumulator, &r.fixedAccumulator, 8);
  o.U64(accumulator);
  o.F32(r.timeScale);
  o.F32(r.screen.x);
  o.F32(r.screen.y);
  const PlayerControls& c = r.controls;
  o.F32(c.cameraSensitivity);
  o.U8(static_cast<uint8_t>((c.invertCameraX ? 1 : 0) | (c.invertCameraY ? 2 : 0) | (c.toggleRun ? 4 : 0)));
  o.U8(static_cast<uint8_t>(c.touchControls));
  // No count is written: the reader loops over its own `keys`, so changing their number changes
  // the format.
  for (Key k : c.keys) o.Var(static_cast<uint16_t>(k));
  o.F32(c.stickDeadZone);
  o.Var(r.settings.size());
  for (const ReplaySetting& v : r.settings) {
    o.Text(v.key);
    o.U8(static_cast<uint8_t>(v.kind));
    switch (v.kind) {
      case ReplaySetting::Kind::Int: o.Signed(v.whole); break;
      case ReplaySetting::Kind::Float: o.F32(v.number); break;
      case ReplaySetting::Kind::Text: o.Text(v.text); break;
    }
  }
  o.Var(r.held.size());
  for (const InputEvent& e : r.held) o.Event(e, false);

  size_t check = 0;
  // No step yet. No whole-microsecond step equals it, so the first frame spells its step out
  // rather than joining a run or becoming a nudge.
  float step = -1;
  uint64_t run = 0;
  // Writes the frames counted but not yet stored. It must come before anything tied to a point
  // between frames, or that thing would slip ahead of them.
  auto flush = [&] {
    if (run == 1) {
      o.U8(kFrame);
    } else if (run) {
      o.U8(kRun);
      o.Var(run);
    }
    run = 0;
  };
  auto checkpoints = [&](size_t played) {
    // Expects checkpoints sorted by frame, as it stops at the first later one. Only the hash is
    // stored; the reader takes the frame number from how many frames it has read.
    for (; check < r.checkpoints.size() && r.checkpoints[check].frame <= played; ++check) {
      flush();
      o.U8(kCheck);
      o.U64(r.checkpoints[check].hash);
    }
  };
  checkpoints(0);
  for (size_t i = 0; i < r.frames.size(); ++i) {
    const ReplayFrame& f = r.frames[i];
    const bool quiet = f.presses.empty() && f.events.empty() && !f.screen;
    if (quiet && f.dt == step) {
      ++run;
    } else {
      // The run before this frame must be out first, or this frame's input would attach to the
      // run's first frame.
      flush();
      for (const std::string& p : f.presses) {
        o.U8(kPress);
        o.Name(p);
      }
      if (f.screen) {
        o.U8(kScreen);
        o.F32(f.screen->x);
        o.F32(f.screen->y);
      }
      o.Events(f.events);
      uint32_t us = 0, was = 0;
      if (f.dt == step) {
        // A frame with input but the old step opens a new run after its input. Frames quiet,
        // input, quiet at one known step give kFrame, the input, then a kRun of 2.
        ++run;
      } else if (WholeMicroseconds(f.dt, us) && WholeMicroseconds(step, was) && us + 64 > was && us < was + 64) {
        // The byte is 192 plus the difference: 16667 after 16660 gives 199.
        o.U8(static_cast<uint8_t>(kFrameNudge + 64 + static_cast<int>(us) - static_cast<int>(was)));
        step = f.dt;
      } else {
        if (WholeMicroseconds(f.dt, us)) {
          o.U8(kFrameMicro);
          o.Var(us);
        } else {
          o.U8(kFrameRaw);
          o.F32(f.dt);
        }
        step = f.dt;
      }
    }
    checkpoints(i + 1);
  }
  flush();
  // Checkpoints past the last frame are written here and read back as standing at the end.
  checkpoints(SIZE_MAX);
  o.U8(kEnd);
  o.Var(r.track.size());
  glm::ivec4 was(0);
  for (const glm::vec4& t : r.track) {
    // Clamped before the conversion, so each component fits an int as millimetres; anything beyond
    // the reach is stored at its edge.
    const glm::ivec4 now(glm::round(glm::clamp(glm::dvec4(t), glm::dvec4(-kTrackReach), glm::dvec4(kTrackReach)) * 1000.0));
    // The first sample is measured from zero: 2.5 is stored as 2500, and 2.503 after it as 3.
    for (int k = 0; k < 4; ++k) o.Signed(now[k] - was[k]);
    was = now;
  }

  return SealReplayBody(o.b);
}

// Layout: 8 bytes of magic, 4 of format, 4 of body length, the body, then 4 of checksum. The
// checksum covers the body only.
std::vector<uint8_t> SealReplayBody(std::span<const uint8_t> body) {
  std::vector<uint8_t> file(kMagic, kMagic + 8);
  Out head;
  head.U32(ReplayFile::kFormat);
  head.U32(static_cast<uint32_t>(body.size()));
  file.insert(file.end(), head.b.begin(), head.b.end());
  file.insert(file.end(), body.begin(), body.end());
  Out tail;
  tail.U32(Crc32(body));
  file.insert(file.end(), tail.b.begin(), tail.b.end());
  return file;
}

bool DecodeReplay(std::span<const uint8_t> bytes, ReplayFile& r, std::string& error) {
  // Filled as reading goes on, so after a false return `r` may hold part of a run and must not be
  // used.
  r = ReplayFile{};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
    // A short input that matches the start of the magic counts as a cut-off replay, anything else
    // as another kind of file.
    error = bytes.size() < 8 && std::memcmp(bytes.data(), kMagic, bytes.size()) == 0 ? "is cut short"
                                                                                       : "is not a replay";
    return false;
  }
  if (bytes.size() > ReplayFile::kMaxBytes) {
    error = "is too large to be a replay";
    return false;
  }
  In head{bytes.subspan(8)};
  const uint32_t format = head.U32();
  const uint32_t length = head.U32();
  if (!head.why.empty()) {
    error = head.why;
    return false;
  }
  // Tested before length and checksum, so a file of another format is named as such and not called
  // damaged.
  if (format != ReplayFile::kFormat) {
    error = "has format " + std::to_string(format) + ", this build reads format " + std::to_string(ReplayFile::kFormat);
    return false;
  }
  // Both header reads succeeded, so there are at least 16 bytes and the subtraction cannot wrap.
  // The length is widened before 4 is added for the same reason.
  if (bytes.size() - 16 < static_cast<size_t>(length) + 4) {
    error = "is cut short";
    return false;
  }
  if (bytes.size() - 16 > static_cast<size_t>(length) + 4) {
    error = "has bytes past its end";
    return false;
  }
  const auto body = bytes.subspan(16, length);
  In crc{bytes.subspan(16 + length)};
  if (crc.U32() != Crc32(body)) {
    error = "is damaged (its checksum does not match)";
    return false;
  }

  In in{body};
  r.build = in.Text();
  const uint64_t infoCount = in.Var();
  // A failed count sets `why`, which also keeps the loop below from starting.
  if (infoCount > kMaxInfo) in.Fail("holds too many header entries");
  for (uint64_t i = 0; i < infoCount && in.why.empty(); ++i) {
    // Two statements fix the order of the reads; as arguments of one call they could run either
    // way round.
    std::string k = in.Text();
    std::string v = in.Text();
    r.info.emplace_back(std::move(k), std::move(v));
  }
  r.seed = in.U64();
  const uint64_t accumulator = in.U64();
  std::memcpy(&r.fixedAccumulator, &accumulator, 8);
  // The negated form refuses NaN as well.
  if (!(r.fixedAccumulator >= 0 && r.fixedAccumulator <= 1)) in.Fail("holds a frame loop out of range");
  r.timeScale = in.Finite("time scale");
  if (r.timeScale < 0 || r.timeScale > 100) in.Fail("holds a frame loop out of range");
  r.screen.x = in.Finite("window size");
  r.screen.y = in.Finite("window size");
  PlayerControls& c = r.controls;
  c.cameraSensitivity = in.Finite("camera sensitivity");
  const uint8_t flags = in.U8();
  c.invertCameraX = flags & 1;
  c.invertCameraY = flags & 2;
  c.toggleRun = flags & 4;
  const uint8_t mode = in.U8();
  if (mode > static_cast<uint8_t>(TouchControlsMode::Never)) in.Fail("holds an unknown touch controls mode");
  c.touchControls = static_cast<TouchControlsMode>(mode);
  for (Key& k : c.keys) {
    const uint64_t v = in.Var();
    if (v >= static_cast<uint64_t>(Key::Count)) in.Fail("binds an unknown key");
    else k = static_cast<Key>(v);
  }
  c.stickDeadZone = in.Finite("dead zone");
  const uint64_t settingCount = in.Var();
  if (settingCount > 4096) in.Fail("holds too many stored settings");
  for (uint64_t i = 0; i < settingCount && in.why.empty(); ++i) {
    ReplaySetting v;
    v.key = in.Text();
    const uint8_t kind = in.U8();
    if (kind > static_cast<uint8_t>(ReplaySetting::Kind::Text)) {
      in.Fail("holds a stored setting of an unknown kind");
      break;
    }
    v.kind = static_cast<ReplaySetting::Kind>(kind);
    if (v.kind == ReplaySetting::Kind::Int) {
      const int64_t w = in.Signed();
      // Stored as a 64-bit varint, so the range is tested before narrowing.
      if (w < INT32_MIN || w > INT32_MAX) in.Fail("holds a stored setting out of range");
      v.whole = static_cast<int32_t>(w);
    } else if (v.kind == ReplaySetting::Kind::Float) {
      // Taken as it is: a stored setting may be infinite or NaN, unlike the floats read with
      // Finite.
      v.number = in.F32();
    } else {
      v.text = in.Text();
    }
    r.settings.push_back(std::move(v));
  }
  const uint64_t heldCount = in.Var();
  if (heldCount > 4096) in.Fail("holds too many inputs held at the start");
  for (uint64_t i = 0; i < heldCount && in.why.empty(); ++i) {
    const uint8_t op = in.U8();
    InputEvent e;
    if (op < kEvent) in.Fail("holds an input of an unknown kind");
    else if (in.Event(static_cast<uint8_t>(op - kEvent), e)) r.held.push_back(std::move(e));
  }

  ReplayFrame next;  // the input of the frame to come
  // True while input has been read whose frame has not come yet. A checkpoint or the end of the
  // stream is refused then.
  bool pending = false;
  float step = -1;
  size_t events = 0;
  // Closes the frame being gathered: gives it its step, stores it and starts an empty one. Each
  // frame operation ends here, so the limits on count and step hold for all of them.
  auto frame = [&](float dt) {
    if (r.frames.size() >= ReplayFile::kMaxFrames) return in.Fail("holds more frames than a run can have");
    if (!(dt > 0 && dt <= 1)) return in.Fail("holds a frame step out of range");
    next.dt = dt;
    r.frames.push_back(std::move(next));
    // A moved-from frame has unspecified contents, so the next one starts afresh.
    next = ReplayFrame{};
    pending = false;
    return true;
  };
  bool ended = false;
  while (in.why.empty() && !ended) {
    const uint8_t op = in.U8();
    // At the end of the data U8 returns 0, which is also kEnd, so the fault is looked at before
    // the operation.
    if (!in.why.empty()) break;
    switch (op) {
      case kEnd: ended = true; break;
      case kRun: {
        const uint64_t n = in.Var();
        // `step` is -1 until a first frame has given one.
        if (n == 0 || step < 0) {
          in.Fail("holds a run of frames without a step");
          break;
        }
        // Tested as a whole, so a huge count fails before any frame is added.
        if (n > ReplayFile::kMaxFrames - r.frames.size()) {
          in.Fail("holds more frames than a run can have");
          break;
        }
        for (uint64_t i = 0; i < n && frame(step); ++i) {
        }
        break;
      }
      case kFrameRaw: step = in.F32(); if (in.why.empty()) frame(step); break;
      case kFrameMicro: {
        const uint64_t us = in.Var();
        if (us == 0 || us > 1000000) {
          in.Fail("holds a frame step out of range");
          break;
        }
        // The same division WholeMicroseconds tests, so the float equals the recorded one.
        step = static_cast<float>(us) / 1e6f;
        frame(step);
        break;
      }
      case kFrame:
        if (step < 0) {
          in.Fail("holds a run of frames without a step");
          break;
        }
        frame(step);
        break;
      case kPointerDrag: {
        if (++events > ReplayFile::kMaxEvents) {
          in.Fail("holds more input than a run can have");
          break;
        }
        InputEvent m, t;
        m.kind = InputEvent::Kind::PointerMove;
        t.kind = InputEvent::Kind::TouchMove;
        t.touchId = kPointerTouchId;
        m.position = t.position = in.Motion(in.places.pointer);
        next.events.push_back(m);
        next.events.push_back(t);
        pending = true;
        break;
      }
      case kPress:
        next.presses.push_back(in.Name());
        pending = true;
        break;
      case kScreen: {
        const float w = in.Finite("window size"), h = in.Finite("window size");
        next.screen = Vec2(w, h);
        pending = true;
        break;
      }
      case kCheck:
        if (pending) {
          in.Fail("holds a checkpoint inside a frame");
          break;
        }
        // At most one checkpoint for each frame read so far, plus one for the start.
        if (r.checkpoints.size() >= r.frames.size() + 1) {
          in.Fail("holds more checkpoints than frames");
          break;
        }
        r.checkpoints.push_back({static_cast<uint32_t>(r.frames.size()), in.U64()});
        break;
      case kAxis: {
        if (++events > ReplayFile::kMaxEvents) {
          in.Fail("holds more input than a run can have");
          break;
        }
        InputEvent e;
        e.kind = InputEvent::Kind::AxisSet;
        e.name = in.Name();
        const int64_t change = in.Signed();
        // A new name starts at 0, as it does in Out::Event.
        int32_t& last = in.axes[e.name];
        const int64_t now = last + std::clamp<int64_t>(change, -4 * kMaxScriptSteps, 4 * kMaxScriptSteps);
        if (std::llabs(now) > kMaxScriptSteps) {
          in.Fail("holds an axis past its end");
          break;
        }
        last = static_cast<int32_t>(now);
        e.value = static_cast<float>(now) / kAxisSteps;
        next.events.push_back(std::move(e));
        pending = true;
        break;
      }
      default: {
        if (op >= kSticks && op < kFinger) {
          // Bit `a` stands for axis `a`, and the numbers follow in that order.
          const unsigned mask = op & 15u;
          const bool packed = op >= kSticksPacked;
          if (!mask) {
            in.Fail("holds an operation of an unknown kind");
            break;
          }
          uint8_t byte = 0;
          bool high = false;  // the next nibble is the byte's upper one
          for (size_t a = 0; a < kAxes && in.why.empty(); ++a) {
            if (!(mask & (1u << a))) continue;
            if (++events > ReplayFile::kMaxEvents) {
              in.Fail("holds more input than a run can have");
              break;
            }
            int64_t dd = 0;
            if (!packed) {
              dd = std::clamp<int64_t>(in.Signed(), -4 * kAxisSteps, 4 * kAxisSteps);
            } else {
              // A byte is fetched for every second nibble; the low one comes first.
              if (!high) byte = in.U8();
              const int nibble = high ? byte >> 4 : byte & 15;
              // Restores the sign of a four-bit number: 13 becomes -3, 7 stays 7.
              dd = nibble >= 8 ? nibble - 16 : nibble;
              high = !high;
            }
            // The inverse of Out::Sticks: last change 5 and a stored 2 give a change of 7, so step
            // 100 becomes 107.
            const int64_t change = in.padMove[a] + dd;
            const int64_t now = in.pad[a] + change;
            if (std::llabs(now) > kAxisSteps) {
              in.Fail("holds a stick past its end");
              break;
            }
            in.pad[a] = static_cast<int32_t>(now);
            in.padMove[a] = static_cast<int32_t>(change);
            InputEvent e;
            e.kind = InputEvent::Kind::PadAxisMoved;
            e.padAxis = static_cast<PadAxis>(a);
            e.value = static_cast<float>(now) / kAxisSteps;
            next.events.push_back(e);
          }
          // After an odd number of nibbles the unused upper one must be zero.
          if (in.why.empty() && high && (byte >> 4) != 0) in.Fail("holds a stick's change out of its place");
          pending = true;
          break;
        }
        if (op >= kFinger && op < kFinger + 16) {
          if (++events > ReplayFile::kMaxEvents) {
            in.Fail("holds more input than a run can have");
            break;
          }
          InputEvent e;
          e.kind = InputEvent::Kind::TouchMove;
          e.touchId = op - kFinger;
          e.position = in.Motion(in.places.Of(e));
          next.events.push_back(e);
          pending = true;
          break;
        }
        if (op >= kFrameNudge) {
          uint32_t was = 0;
          // A nudge counts from whole microseconds, so it cannot follow a raw step that is not
          // one.
          if (step < 0 || !WholeMicroseconds(step, was)) {
            in.Fail("holds a frame step change without a step");
            break;
          }
          // Signed, because a nudge down from a tiny step can fall below zero; 199 after 16660
          // gives 16660 + 7 = 16667.
          const int64_t us = static_cast<int64_t>(was) + (op - kFrameNudge - 64);
          if (us < 1 || us > 1000000) {
            in.Fail("holds a frame step out of range");
            break;
          }
          step = static_cast<float>(us) / 1e6f;
          frame(step);
          break;
        }
        if (op < kEvent) {
          in.Fail("holds an operation of an unknown kind");
          break;
        }
        if (++events > ReplayFile::kMaxEvents) {
          in.Fail("holds more input than a run can have");
          break;
        }
        InputEvent e;
        // Values between the finger and nudge ranges arrive here too, and Event refuses them as
        // unknown kinds.
        if (in.Event(static_cast<uint8_t>(op - kEvent), e)) next.events.push_back(std::move(e));
        pending = true;
      }
    }
  }
  if (in.why.empty() && pending) in.Fail("ends inside a frame");
  if (in.why.empty() && !ended) in.Fail("is cut short");
  const uint64_t samples = in.why.empty() ? in.Var() : 0;
  // The bound follows from the frames already read, so a false count cannot make the track grow
  // without end.
  if (samples > r.frames.size() / ReplayFile::kTrackEvery + 2) in.Fail("holds a longer track than its run");
  glm::ivec4 was(0);
  for (uint64_t i = 0; i < samples && in.why.empty(); ++i) {
    for (int k = 0; k < 4; ++k) {
      const int64_t d = in.Signed();
      // The change is bounded first, so it fits an int when added. The limit on the sum is the
      // encoder's clamp, 1000000 millimetres either way.
      if (std::llabs(d) > 2000000000ll || std::llabs(was[k] + d) > static_cast<int64_t>(kTrackReach * 1000)) {
        in.Fail("holds a track that leaves the house");
        break;
      }
      was[k] += static_cast<int>(d);
    }
    r.track.push_back(glm::vec4(was) / 1000.0f);
  }
  // The earlier length test covers the file around the body; this one catches bytes left unread
  // inside it.
  if (in.why.empty() && in.at != body.size()) in.Fail("has bytes past its end");
  if (!in.why.empty()) {
    error = in.why;
    return false;
  }
  return true;
}

}  // namespace hc
