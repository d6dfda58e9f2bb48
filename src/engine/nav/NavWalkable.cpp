/*
 * Derives the box whose top is walked on from the fields and the object's transform.
 */
#include "engine/nav/NavWalkable.h"

#include <glm/common.hpp>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

LANEFALL_COMPONENT(NavWalkable,
                   r.Field("size", &NavWalkable::size).Field("center", &NavWalkable::center));

NavBox NavWalkable::WorldBox() const {
  const Transform& t = transform();
  // A height of 0 stays 0 at any scale, so a plane stays flat.
  return {t.TransformPoint(center), t.rotation(), glm::abs(size * t.lossyScale()) * 0.5f};
}

}  // namespace engine
