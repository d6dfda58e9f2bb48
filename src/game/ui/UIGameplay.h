// UIGameplay: the head-up display during play: the spawn energy bar, the score, the lane spawn
// buttons (SpawnCharacter on each), home (abandon the level) and pause.
//
// The energy bar follows the energy only while play is on; EnableUI (entering the in-game
// state) sets the score to "0", the bar full and shows the controls. It follows the battle's
// events each frame: the score label refreshes when the score changed, and the out-of-energy
// indicator (an object of this screen) shows when a tower's spawn found no energy; it hides
// itself at the end of its animation (UIOutOfMana).
//
// Once the level is decided (a base has fallen), the controls hide for the seconds before the
// result screen, so the field shows the end of the battle, and Home does nothing: the outcome
// and its reward stand.
//
// Content fields: "home", "pause", "fill", "score", "outOfMana", and
//   "controls"  [{"ref": path}, ...]: the objects hidden once the level is decided (the lane
//               buttons, the energy bar, home and pause)
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleEvents.h"

namespace game {

class UIGameplay : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> home;
  engine::Ref<engine::ui::Button> pause;  // opens the pause screen
  engine::Ref<engine::ui::Image> fill;    // the spawn energy
  engine::Ref<engine::ui::Text> score;
  engine::Ref<engine::SceneObject> outOfMana;
  std::vector<engine::Ref<engine::SceneObject>> controls;  // hidden once the level is decided

  void EnableUI();
  void UpdateUI();  // the score, after it changed
  void Home();      // abandons the level, unless it is already decided
  void Pause();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  static bool LevelDecided();
  void FollowBattle();  // the battle's events since the last frame
  BattleEvents::Cursor battle_;
  void ShowControls(bool shown);
};

}  // namespace game
