// UITutorial: the first-run tutorial over a new player's first level.
//
// The overlay opens with the first hint and its own three lane buttons. A lane press spawns
// from that lane's tower (the towers allow it while the tutorial runs) and hides the first hint;
// one second later the second hint shows, the overlay itself becomes pressable and time stops
// while it is read. The next press (the overlay or a lane) starts play, clears the persisted
// tutorial flag for good, restarts time and hides the overlay.
//
// While the first step waits for its second, further presses schedule nothing more, so no late
// call can stop time once play runs.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class UITutorial : public engine::Component {
 public:
  int32_t tutorCount = 0;                   // first steps completed
  engine::Ref<engine::SceneObject> tutor1;  // shown when the overlay opens
  engine::Ref<engine::SceneObject> tutor2;  // hidden when the overlay opens
  engine::Ref<engine::ui::Button> next;     // the overlay's own button (taken at the start)
  engine::Ref<engine::ui::Button> spawnLeft, spawnMid, spawnRight;

  static constexpr float kSecondHintDelay = 1.0f;  // scaled seconds

  void TutorialNext();
  void Spawn(int id);

  bool SecondHintPending() const { return secondHintPending; }

  void OnFirstFrame() override;

 private:
  void ShowSecondHint();
  bool secondHintPending = false;
};

}  // namespace game
