// UIOutOfMana: on the HUD's out-of-energy indicator. A tower shows the indicator when a spawn
// finds no energy; the end event of the indicator's animation calls DoneAnimation, which hides
// it again.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class UIOutOfMana : public engine::Component {
 public:
  void DoneAnimation();
};

}  // namespace game
