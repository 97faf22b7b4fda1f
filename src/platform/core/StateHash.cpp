/*
 * Folds the objects the engine lists into one 64-bit number, with both SceneStateHash overloads
 * sharing HashObjects. Each word is mixed into the running value, so changing the order or number
 * of words fed changes the hash.
 */
#include "platform/core/StateHash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"

namespace hc {
namespace {

// FNV-1a over 32-bit words: floats by their bits, so -0 and 0 differ and a
// last-bit drift shows.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Word(uint32_t w) { h = (h ^ w) * 1099511628211ull; }
  void Float(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Word(bits);
  }
  void Text(const std::string& s) {
    for (unsigned char c : s) Word(c);
    // No byte can equal this end mark, so "ab" then "c" hashes a different word sequence from "a"
    // then "bc".
    Word(0xffffffffu);
  }
};

uint64_t HashObjects(const Engine& engine, const Scene* only) {
  Fnv f;
  for (const SceneObject* o : engine.AllObjects()) {
    if (only && o->GetScene() != only) continue;
    f.Text(o->name);
    f.Word(o->ActiveSelf() ? 1 : 0);
    Vec3 p = o->Position();
    Quat q = o->Rotation();
    for (int k = 0; k < 3; ++k) f.Float(p[k]);
    for (int k = 0; k < 4; ++k) f.Float(q[k]);
  }
  return f.h;
}

}  // namespace

uint64_t SceneStateHash(const Engine& engine) { return HashObjects(engine, nullptr); }

uint64_t SceneStateHash(const Engine& engine, const Scene& scene) { return HashObjects(engine, &scene); }

std::string FormatStateHash(uint64_t hash) {
  // Two characters for "0x", sixteen digits and the terminating zero.
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace hc
