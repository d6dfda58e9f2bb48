// UIBattle: the battle countdown between the preparation screen and play.
//
// Each showing runs the two-second start sequence from the beginning: the "ready" sound after
// 0.33 s, "go" 0.9 s later, and 0.77 s after that the level start is reported to analytics and
// the screen hands over to the tutorial (a new player's first level) or to play, and hides
// itself. Hiding the screen stops the sequence. The countdown graphics are the template's
// animation; this only times the sounds and the hand-over.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class UIBattle : public engine::Component {
 public:
  engine::RoutineHandle _GameStart;  // the running start sequence, if any

  static constexpr float kReadyAt = 0.33f;  // scaled seconds
  static constexpr float kGoAfter = 0.9f;
  static constexpr float kHandOverAfter = 0.77f;

  engine::Routine GameStart();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void StopSequence();
};

}  // namespace game
