// Prefetch: asks the processor to start loading memory that a loop will reach a few items later.
//
// A busy scene walks thousands of scattered objects every frame (agents, their objects, trigger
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

// The first cache lines of an object, where a class keeps what its loops read: three lines
// hold a scene object's pose, layer and family, and a component's base with its first fields.
inline void PrefetchObject(const void* address, int lines = 3) {
  const char* at = static_cast<const char*>(address);
  for (int line = 0; line < lines; ++line) __builtin_prefetch(at + 64 * line);
}

}  // namespace engine
