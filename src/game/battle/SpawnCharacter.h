// SpawnCharacter: turns press-and-hold of a lane button into spawn requests on
// its tower.
//
// It sits on an object with a Button. While the button is held, every frame
// asks tower `id` of the current level controller to Spawn(); the tower's own
// rate limit and energy check decide what comes of it. A lane whose tower has
// fallen does nothing and spends nothing.
//
// Content fields:
//   "id"  the index of this button's tower in the level controller's towers (0
//   left, 1 mid,
//         2 right in the authored levels); the automation names the buttons
//         lane0..lane2 by it
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Tower;

class SpawnCharacter : public engine::Component {
 public:
  int id = 0;
  bool isSpawn = false;  // the button is held

  void OnCreate() override;  // listens to the button's pointer down and up
  void OnFrame() override;

  void OnPress() { isSpawn = true; }
  void OnRelease() { isSpawn = false; }

  // Tower `id` of the current level, or null when there is none or it has
  // fallen.
  Tower* LaneTower() const;
};

}  // namespace game
