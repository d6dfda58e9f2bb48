// Random: the game's one seedable random generator (`--seed`).
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);        // min when the range is empty
  static float Range(float minInclusive, float maxInclusive);  // both bounds can come out
  static float Value();                                        // in [0, 1]
};

}  // namespace engine
