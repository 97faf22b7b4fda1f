/*
 * Keeps object pointers in numbered slots and gives them back while a handle's generation still
 * matches. Acquire reuses the most recently freed slot before growing the table.
 */
#include "platform/core/Handle.h"

#include <vector>

namespace hc {
namespace {

struct Slot {
  void* target = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> free;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

Handle HandleTable::Acquire(void* target) {
  auto& t = TheTable();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[index].target = target;
  return Handle{index, t.slots[index].generation};
}

void HandleTable::Release(Handle h) {
  auto& t = TheTable();
  if (h.index == 0 || h.index >= t.slots.size() || t.slots[h.index].generation != h.generation) return;
  t.slots[h.index].target = nullptr;
  // Once slot 3 goes from generation 1 to 2, handle {3, 1} no longer resolves, and releasing it
  // again returns early instead of queueing the slot twice.
  ++t.slots[h.index].generation;
  t.free.push_back(h.index);
}

void* HandleTable::Resolve(Handle h) {
  auto& t = TheTable();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

}  // namespace hc
