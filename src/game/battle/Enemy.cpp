/*
 * Registers the enemy unit with just the content fields all units share.
 */
#include "game/battle/Enemy.h"

namespace game {

LANEFALL_COMPONENT(Enemy, AddUnitFields(r));

}  // namespace game
