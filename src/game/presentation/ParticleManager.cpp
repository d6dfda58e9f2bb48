#include "game/presentation/ParticleManager.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(ParticleManager);

void ParticleManager::StartParticle(const std::string& /*obj*/, glm::vec3 /*pos*/,
                                    glm::quat /*rot*/, float /*time*/) {}

void ParticleManager::StartParticle(const std::string& /*obj*/, glm::vec3 /*pos*/, float /*time*/) {
}

void ParticleManager::StartParticle(const std::string& /*obj*/, glm::vec3 /*pos*/, float /*time*/,
                                    engine::SceneObject* /*parent*/) {}

void ParticleManager::StartParticle(const std::string& /*obj*/, float /*time*/,
                                    engine::SceneObject* /*parent*/) {}

}  // namespace game
