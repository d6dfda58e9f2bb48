// UIGameplay: the head-up display during play: the spawn energy bar, the score, the lane spawn
// buttons (SpawnCharacter on each), home (abandon the level) and pause.
//
// The energy bar follows the energy only while play is on; EnableUI (entering the in-game
// state) sets the score to "0" and the bar full. The out-of-energy indicator is an object of
// this screen that a tower shows when a spawn finds no energy; it hides itself at the end of
// its animation (UIOutOfMana).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UIGameplay : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> home;
  engine::Ref<engine::ui::Button> pause;  // opens the pause screen
  engine::Ref<engine::ui::Image> fill;    // the spawn energy
  engine::Ref<engine::ui::Text> score;
  engine::Ref<engine::SceneObject> outOfMana;

  void EnableUI();
  void UpdateUI();  // the score, after it changed
  void Home();
  void Pause();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace game
