// ParticleArena: the live particles of every particle system, side by side in one array.
//
// A battle keeps a thousand or more small effects alive at once, each with a handful of
// particles. Kept in a list of its own, each system's particles would lie wherever the heap
// put them, and the frame would wait on memory once per system. Here a system takes a slab (a
// run of `capacity` places) when it first emits and gives it back when it falls asleep or
// goes; slabs given back are handed out again first, so the systems alive now share a compact
// stretch of the array. Once the array has grown to a battle's needs nothing is allocated.
//
// Places are indices, not addresses: the array may move when it grows (only in Take).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/fx/Particle.h"

namespace engine {

class ParticleArena {
 public:
  static ParticleArena& Get();

  uint32_t Take(uint32_t capacity);              // the first place of a slab of that many
  void Give(uint32_t first, uint32_t capacity);  // the slab is free to be taken again
  Particle* at(uint32_t place) { return particles_.data() + place; }
  const Particle* at(uint32_t place) const { return particles_.data() + place; }

 private:
  std::vector<Particle> particles_;
  // Free slabs by their capacity (a few sizes: one per kind of effect).
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> free_;
};

}  // namespace engine
