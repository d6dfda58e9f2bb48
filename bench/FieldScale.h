// FieldScale: a benchmark field made wider and longer for more units at the same density, for
// the growth lines measured at one density. Heights stay as they are.
#pragma once

#include <cmath>
#include <glm/glm.hpp>

namespace bench {

// The count the fields' own sizes are made for.
constexpr int kDensityCount = 1000;

// How much wider and longer a field is for `count` units to stand as densely as kDensityCount
// do on its own size.
inline float SameDensityScale(int count) {
  return std::sqrt(static_cast<float>(count) / static_cast<float>(kDensityCount));
}

// A point or a size on the field grown by `scale` (1: the field's own size).
inline glm::vec3 Scaled(glm::vec3 p, float scale) {
  return {p.x * scale, p.y, p.z * scale};
}

}  // namespace bench
