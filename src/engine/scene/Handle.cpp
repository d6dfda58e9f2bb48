#include "engine/scene/Handle.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  void* target = nullptr;
  uint32_t generation = 1;
};

// Never destroyed: objects that live until the process ends release their handles from other
// static destructors, in an order nothing controls.
std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>(1);  // slot 0 stays empty: the null handle
  return *slots;
}

std::vector<uint32_t>& FreeSlots() {
  static auto* free = new std::vector<uint32_t>();
  return *free;
}

}  // namespace

Handle HandlePool::Acquire(void* target) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].target = target;
  return Handle{index, slots[index].generation};
}

void HandlePool::Release(Handle handle) {
  if (Resolve(handle) == nullptr) return;
  Slot& slot = Slots()[handle.index];
  slot.target = nullptr;
  ++slot.generation;
  FreeSlots().push_back(handle.index);
}

void* HandlePool::Resolve(Handle handle) {
  auto& slots = Slots();
  if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
  const Slot& slot = slots[handle.index];
  return slot.generation == handle.generation ? slot.target : nullptr;
}

}  // namespace engine
