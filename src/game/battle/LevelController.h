// LevelController: the controller of one level's battlefield, on the root of each stage template.
//
// Minimal for now: the game manager calls Init() one fixed step after the battlefield has been
// created. The battle module fills in the towers, bases and their set-up.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class LevelController : public engine::Component {
 public:
  void Init();  // finds the towers and bases of the level and sets them up
};

}  // namespace game
