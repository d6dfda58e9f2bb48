// LoopType: how a looping tween starts its next cycle.
#pragma once

#include <cstdint>

namespace engine {

enum class LoopType : uint8_t {
  Restart,  // jumps back to the start value and plays forward again
  Yoyo,     // plays forward, then backward (the ease backward too), and so on
};

// How a rotation tween goes from its start angles to its end angles.
enum class RotateMode : uint8_t {
  Fast,       // each angle turns the short way (at most 180°; exactly 180° turns as given)
  Beyond360,  // each angle turns exactly by end − start, several turns included
};

}  // namespace engine
