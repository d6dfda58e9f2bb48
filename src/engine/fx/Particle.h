// Particle: one live particle of a particle system, as the system's step ages and moves it.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};  // in the simulation space
  glm::vec3 velocity{0.0f};  // units per second
  float age = 0.0f;          // seconds
  float lifetime = 1.0f;     // seconds
  float size = 1.0f;         // start size
  Color color{1.0f};         // start colour
  float phase = 0.0f;        // radians, for the flutter
};

}  // namespace engine
