#pragma once
// VolumeId: a handle to a trigger volume of a ContactWorld, passed by value.
// A zeroed id is null; destroying a volume bumps its slot's generation, so an old id then reads
// as invalid instead of reaching the volume that reuses the slot.

#include <cstdint>

namespace engine {

struct VolumeId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 only for the null id

  bool IsNull() const { return generation == 0; }
  friend bool operator==(VolumeId, VolumeId) = default;
};

}  // namespace engine
