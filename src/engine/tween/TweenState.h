// TweenState: the bookkeeping of one running tween, owned by the TweenManager.
//
// A kind of tween is two closures: `begin` reads the start values once the delay has passed,
// `apply` writes the value for an eased progress (0 at the start value, 1 at the end value).
// The manager calls them only while the target still exists. The kinds a battle makes by the
// dozen each frame (a move, a scale or a punch of the target object's own transform) keep
// their values here instead (`field`), and the manager applies them without a closure.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/KeyPath.h"
#include "engine/tween/LoopType.h"

namespace engine {

// The value of the target object's transform that a field tween changes.
enum class TweenField : uint8_t {
  None,            // a closure tween: `begin` and `apply`
  Position,        // world position
  LocalPosition,   // local position
  LocalPositionX,  // local x only (from.x to to.x)
  LocalScale,
};

struct TweenState {
  uint32_t id = 0;
  Handle target;  // the object or component the tween changes
  Handle owner;   // the object of the target (the target itself for an object)

  float duration = 0.0f;  // seconds of one cycle
  float delay = 0.0f;     // seconds before the first cycle
  Ease ease = Ease::OutQuad;
  int loops = 1;  // cycles in all; -1 forever
  LoopType loopType = LoopType::Restart;
  bool realTime = false;   // unscaled clock: runs on while the time scale is 0
  bool movesRect = false;  // may move a UI rectangle: the layout looks again after each step

  std::function<void()> begin;
  std::function<void(float)> apply;
  std::function<void()> onComplete;

  // Field tweens: from `from` (read at the start) to `to`, or for a punch the rest value read
  // at the start (`from`) plus the punch's offset along `path`.
  TweenField field = TweenField::None;
  bool punch = false;
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  KeyPath path;

  // Progress.
  uint64_t createdFrame = 0;  // no time passes for a tween in the frame that made it
  double delayed = 0.0;       // seconds of delay waited
  double elapsed = 0.0;       // seconds into the current cycle
  int cyclesDone = 0;
  bool begun = false;
  bool finished = false;  // completed or killed: removed after the update
};

}  // namespace engine
