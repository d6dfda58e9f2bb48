// Tiles: the list of the Tile components under one object of a level's scene.
//
// Content fields:
//   "tiles"  [{"ref": path}, ...]: Tile components, or filled by Init()
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/battle/Tile.h"

namespace game {

class Tiles : public engine::Component {
 public:
  std::vector<engine::Ref<Tile>> tiles;

  // Fills `tiles` with every Tile on this object and its active descendants, depth-first in
  // sibling order.
  void Init();
};

}  // namespace game
