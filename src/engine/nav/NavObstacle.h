#pragma once
// NavObstacle: marks its object as something agents walk around: the walkable surface under a
// box of `size` (object units, along the object's axes, centred on `center`) is cut out of the
// navigation mesh, with a margin of the agent radius. Read by Navigation::Build.
//
// Template: { "type": "NavObstacle", "size": [0.6, 0.4, 0.2] }

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Component.h"

namespace engine {

class NavObstacle : public Component {
 public:
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};

  NavBox WorldBox() const;  // the box in world units
};

}  // namespace engine
