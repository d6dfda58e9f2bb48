// Prefetch: asks the processor to start loading memory that a loop will reach a few items later.
//
// A battle walks thousands of scattered objects every frame (agents, their objects, trigger
// volumes, behaviours); each visit that misses the cache waits on memory. Loops over such lists
// load the item a few steps ahead (kPrefetchAhead) and the memory it points to half as far ahead,
// so that the waits overlap instead of adding up.
#pragma once

#include <cstddef>

namespace engine {

constexpr size_t kPrefetchAhead = 8;

inline void Prefetch(const void* address) {
  __builtin_prefetch(address);
}

// The first two cache lines of an object: where a class keeps what its loops read.
inline void PrefetchObject(const void* address) {
  __builtin_prefetch(address);
  __builtin_prefetch(static_cast<const char*>(address) + 64);
}

}  // namespace engine
