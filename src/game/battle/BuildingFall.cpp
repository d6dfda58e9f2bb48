/*
 * Replaces a building with a fire effect and rubble, then removes it. Without a ParticleManager
 * only the effect is skipped.
 */
#include "game/battle/BuildingFall.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Scene.h"
#include "game/presentation/FallDebris.h"
#include "game/presentation/ParticleManager.h"

namespace game {

void BuildingFall::Explode(engine::SceneObject& building) {
  if (ParticleManager* particles = ParticleManager::Instance()) {
    particles->StartParticle("Explosion_Fire", building.transform().position(),
                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kExplosionTime);
  }
  // Rubble is made from the building itself, so this must come before the removal.
  FallDebris::Break(building);
  engine::Destroy(&building);
}

}  // namespace game
