// BuildingFall: how a tower or a base leaves the field, the same for every building: the
// "Explosion_Fire" effect at its position (identity rotation, 2 s), its model breaking into
// rubble (FallDebris), and its object removed at the end of the frame. What leads up to a fall
// (the vibration, the camera's shake, the experience, the end of the level) stays with each
// building's class.
#pragma once

#include "engine/scene/SceneObject.h"

namespace game {

class BuildingFall {
 public:
  BuildingFall() = delete;

  static void Explode(engine::SceneObject& building);

  static constexpr float kExplosionTime = 2.0f;  // seconds the effect stays
};

}  // namespace game
