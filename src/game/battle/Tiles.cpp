/*
 * Registers the tile list and rebuilds it from the object's hierarchy when Init is called.
 */
#include "game/battle/Tiles.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(Tiles, r.Field("tiles", &Tiles::tiles));

void Tiles::Init() {
  tiles.clear();
  for (Tile* tile : object().GetComponentsInChildren<Tile>()) tiles.emplace_back(tile);
}

}  // namespace game
