// EvenSequence: numbers in 0..1 that fill the range evenly, one after another, the same in every
// run. Each new value lands in the widest gap the earlier ones left (the fractional parts of
// n times an irrational step), so a crowd's walk phases or sideways steps never bunch up and
// never repeat in a visible pattern. Two uses with different steps do not move together.
#pragma once

#include <cmath>
#include <cstdint>

namespace game {

class EvenSequence {
 public:
  EvenSequence() = delete;

  static constexpr double kGolden = 0.6180339887498949;  // the golden ratio's fraction
  static constexpr double kSilver = 0.4142135623730950;  // the square root of 2's fraction

  static float Value(uint32_t n, double step) {
    double whole = 0.0;
    return static_cast<float>(std::modf(static_cast<double>(n) * step, &whole));
  }
};

}  // namespace game
