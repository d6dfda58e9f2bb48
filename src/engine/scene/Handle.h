// Handles: small generation-checked ids for everything that lives in the scene.
//
// A handle is a slot index and a generation. Releasing a slot bumps its generation, so a handle
// kept past its object's removal resolves to null instead of touching reused memory. Index 0 is
// never handed out: a zeroed handle is null.
#pragma once

#include <cstdint>

namespace engine {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsNull() const { return index == 0; }
  bool operator==(const Handle&) const = default;
};

class HandlePool {
 public:
  static Handle Acquire(void* target);  // a new live handle for target
  static void Release(Handle handle);   // target is gone: the handle now resolves to null
  // The target, or null when released or stale. Inline: every Ref read comes here.
  static void* Resolve(Handle handle) {
    if (handle.index == 0 || handle.index >= slotCount_) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }
  // Where Resolve will look for `handle` (null for a handle it would not look up): only to load
  // that slot ahead of a walk over thousands of handles scattered across the pool.
  static const void* SlotOf(Handle handle) {
    return handle.index == 0 || handle.index >= slotCount_ ? nullptr : &slots_[handle.index];
  }

  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };

 private:
  // The slots' storage as the pool's list last left it (the list itself lives in Handle.cpp).
  static inline const Slot* slots_ = nullptr;
  static inline uint32_t slotCount_ = 0;
};

}  // namespace engine
