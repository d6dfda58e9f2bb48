#pragma once
// CrowdAgentId: a handle to an agent of a Crowd, passed by value. A zeroed id is null; removing
// an agent bumps its slot's generation, so an old id reads as invalid.

#include <cstdint>

namespace engine {

struct CrowdAgentId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 only for the null id

  bool IsNull() const { return generation == 0; }
  friend bool operator==(CrowdAgentId, CrowdAgentId) = default;
};

}  // namespace engine
