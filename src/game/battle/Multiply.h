// Multiply: a multiplier gate standing in a lane.
//
// The gate is passive. A player unit or hero that walks through it reads `mULTIPLY` and adds
// that many clones of itself (X0 none, X2 two, ..., X6 six); enemy units pass without effect.
// Each unit is cloned at most once per gate: the unit remembers the instance id of the gate's
// contact volume. A gate may sway sideways in its lane.
//
// Content fields:
//   "mULTIPLY"  "X0".."X6": the number of clones a passing unit adds
//   "isMove"    true: the gate sways between local x -0.15 and 0.15
//   "duration"  seconds for one sweep from side to side; 0 or less means 2
// The gate's object carries the tag "Multiply" and a trigger volume (SphereTrigger or
// BoxTrigger) on a layer that the player units' volumes touch.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/Const.h"

namespace game {

class Multiply : public engine::Component {
 public:
  MULTIPLY mULTIPLY = MULTIPLY::X1;
  bool isMove = false;
  float duration = 0.0f;  // seconds per sweep

  // A swaying gate grows to 1.1 times its size, starts at a random side and sweeps back and
  // forth forever; a still gate keeps its scene pose.
  void OnFirstFrame() override;
  // A passing unit added `units` clones: the gate's feedback (a GateFeedback on it or below
  // it, if it has one) flashes its panel and counts them.
  void UnitsAdded(int units);

  static constexpr float kSwayOffset = 0.15f;      // local x of either side
  static constexpr float kSwayScale = 1.1f;        // local scale while swaying
  static constexpr float kDefaultDuration = 2.0f;  // seconds per sweep when none is set
};

}  // namespace game
