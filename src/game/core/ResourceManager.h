// ResourceManager: the scene service that holds the opponents' display names.
//
// It stands in the main scene with `names` filled; the level controller shows a random entry
// on the enemy base, so the list needs at least one name.
#pragma once

#include <string>
#include <vector>

#include "game/core/SingletonComponent.h"

namespace game {

class ResourceManager : public SingletonComponent<ResourceManager> {
 public:
  std::vector<std::string> names;  // set in the scene
};

}  // namespace game
