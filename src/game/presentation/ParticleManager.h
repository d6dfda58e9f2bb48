// ParticleManager: the game's visual effects, started by name ("Hit", "Explosion_Fire").
//
// Minimal for now: it stands in the main scene as a service and takes the requests silently;
// the effects are filled in with the effects module.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/core/SingletonComponent.h"

namespace game {

class ParticleManager : public SingletonComponent<ParticleManager> {
 public:
  // An effect at a world position (and rotation, or under a parent), destroyed after `time`
  // seconds (0: never).
  void StartParticle(const std::string& obj, glm::vec3 pos, glm::quat rot, float time);
  void StartParticle(const std::string& obj, glm::vec3 pos, float time);
  void StartParticle(const std::string& obj, glm::vec3 pos, float time,
                     engine::SceneObject* parent);
  void StartParticle(const std::string& obj, float time, engine::SceneObject* parent);
};

}  // namespace game
