// Tile: a plain data holder of a level's scene. No battle rule reads its values.
//
// Content fields:
//   "value"       a whole number of the level's own meaning
//   "deactivate"  a flag of the level's own meaning
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Tile : public engine::Component {
 public:
  int value = 0;
  bool deactivate = false;
};

}  // namespace game
