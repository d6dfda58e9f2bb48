// TweenState: the bookkeeping of one running tween, owned by the TweenManager.
//
// A kind of tween is two closures: `begin` reads the start values once the delay has passed,
// `apply` writes the value for an eased progress (0 at the start value, 1 at the end value).
// The manager calls them only while the target still exists.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

struct TweenState {
  uint32_t id = 0;
  Handle target;  // the object or component the tween changes
  Handle owner;   // the object of the target (the target itself for an object)

  float duration = 0.0f;  // seconds of one cycle
  float delay = 0.0f;     // seconds before the first cycle
  Ease ease = Ease::OutQuad;
  int loops = 1;  // cycles in all; -1 forever
  LoopType loopType = LoopType::Restart;
  bool realTime = false;  // unscaled clock: runs on while the time scale is 0

  std::function<void()> begin;
  std::function<void(float)> apply;
  std::function<void()> onComplete;

  // Progress.
  uint64_t createdFrame = 0;  // no time passes for a tween in the frame that made it
  double delayed = 0.0;       // seconds of delay waited
  double elapsed = 0.0;       // seconds into the current cycle
  int cyclesDone = 0;
  bool begun = false;
  bool finished = false;  // completed or killed: removed after the update
};

}  // namespace engine
