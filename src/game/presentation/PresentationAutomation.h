// PresentationAutomation: what the automation script sees of sound, effects and the camera.
//
//   state                 ... "since": {"sfx": ["Accept", "Coin"], "vibrations": [25],
//                         ..., "particles": ["Hit"]}
//   drag X0 Y0 X1 Y1 S    one finger pressed at (X0, Y0), moved in a straight line to (X1, Y1)
//                         over S seconds of real time, one position a frame, then lifted
//   scroll V              the mouse wheel turned by V steps (positive: away from the player),
//                         applied at the next frame
// "sfx" lists the clips that sounded (a muted source records nothing), "vibrations" the
// vibrations asked for while vibration is on (milliseconds), "particles" the effects that were
// placed in the scene, all since the previous `state`. Positions are screen pixels
// from the top left. The drag and the wheel reach the game as a player's finger and wheel do.
#pragma once

#include <optional>

#include "engine/automation/Automation.h"

namespace game {

class PresentationAutomation {
 public:
  PresentationAutomation() = delete;

  // The since sections: what was played, asked for and placed since the previous `state`.
  static engine::OrderedJson PlayedSounds();
  static engine::OrderedJson Vibrations();
  static engine::OrderedJson StartedEffects();

  static std::optional<engine::OrderedJson> Drag(const engine::ScriptArgs& args);
  static std::optional<engine::OrderedJson> Scroll(const engine::ScriptArgs& args);
};

}  // namespace game
