/*
 * Turns the object-space box into a world-space NavBox with the object's transform.
 */
#include "engine/nav/NavObstacle.h"

#include <glm/common.hpp>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

LANEFALL_COMPONENT(NavObstacle,
                   r.Field("size", &NavObstacle::size).Field("center", &NavObstacle::center));

NavBox NavObstacle::WorldBox() const {
  const Transform& t = transform();
  // A mirroring (negative) scale still gives positive half extents: size 0.6 at scale -2 gives
  // 0.6.
  return {t.TransformPoint(center), t.rotation(), glm::abs(size * t.lossyScale()) * 0.5f};
}

}  // namespace engine
