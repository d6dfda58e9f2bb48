/*
 * Registers the component and its `names` list as a field.
 */
#include "game/core/ResourceManager.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(ResourceManager, r.Field("names", &ResourceManager::names));

}  // namespace game
