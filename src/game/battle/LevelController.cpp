#include "game/battle/LevelController.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(LevelController);

void LevelController::Init() {}

}  // namespace game
