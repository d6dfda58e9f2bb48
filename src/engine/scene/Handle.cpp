#include "engine/scene/Handle.h"

#include <vector>

namespace engine {
namespace {

using Slot = HandlePool::Slot;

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
    slots_ = slots.data();
    slotCount_ = static_cast<uint32_t>(slots.size());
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

}  // namespace engine
