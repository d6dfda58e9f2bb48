#include "engine/fx/ParticleArena.h"

namespace engine {

ParticleArena& ParticleArena::Get() {
  // Never destroyed: a system that goes after static destruction began still gives its slab.
  static auto* arena = new ParticleArena;
  return *arena;
}

uint32_t ParticleArena::Take(uint32_t capacity) {
  for (auto& [size, slabs] : free_) {
    if (size != capacity || slabs.empty()) continue;
    const uint32_t first = slabs.back();
    slabs.pop_back();
    return first;
  }
  const auto first = static_cast<uint32_t>(particles_.size());
  particles_.resize(particles_.size() + capacity);
  return first;
}

void ParticleArena::Give(uint32_t first, uint32_t capacity) {
  for (auto& [size, slabs] : free_) {
    if (size == capacity) {
      slabs.push_back(first);
      return;
    }
  }
  free_.push_back({capacity, {first}});
}

}  // namespace engine
