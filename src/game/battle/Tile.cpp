/*
 * Registers the two fields through which scene content sets a Tile.
 */
#include "game/battle/Tile.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(Tile, r.Field("value", &Tile::value).Field("deactivate", &Tile::deactivate));

}  // namespace game
