#pragma once
// NavWalkable: marks its object as ground that agents walk on. The walkable surface is the top
// of a box of `size` (object units, along the object's axes, centred on `center`); a size with
// no height is a flat plane. Read by Navigation::Build when a level loads.
//
// Template: { "type": "NavWalkable", "size": [4, 0, 9.6] }

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Component.h"

namespace engine {

class NavWalkable : public Component {
 public:
  glm::vec3 size{1.0f, 0.0f, 1.0f};
  glm::vec3 center{0.0f};

  NavBox WorldBox() const;  // the box in world units
};

}  // namespace engine
