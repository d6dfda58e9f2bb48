/*
 * Makes the world's sphere for a trigger component and keeps its centre and radius in line with
 * the object's world matrix.
 */
#include "engine/contacts/SphereTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/contacts/ContactWorld.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

// The casts are needed because a pointer to an inherited field has the base class's member type.
LANEFALL_COMPONENT(
    SphereTrigger,
    r.Field("radius", &SphereTrigger::radius)
        .Field("center", static_cast<glm::vec3 SphereTrigger::*>(&TriggerVolume::center))
        .Field("touches", static_cast<std::vector<int> SphereTrigger::*>(&TriggerVolume::touches)));

void SphereTrigger::CreateVolume(ContactWorld& world) {
  VolumeDef def;
  def.shape = VolumeShape::Sphere;
  // Stays off until OnEnable has written a real pose.
  def.enabled = false;
  def.userData = (static_cast<uint64_t>(handle().index) << 32) | handle().generation;
  volume_ = world.Create(def);
}

void SphereTrigger::WritePose(ContactWorld& world) {
  // The world matrix's axes carry the scale of the whole chain of parents.
  const glm::mat4& m = transform().LocalToWorld();
  // Compares squared lengths and takes one root: scales (1, 3, 2) give 3, so radius 0.5 becomes
  // 1.5.
  const float largest = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                                            glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                            glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
  world.SetSphere(volume_, glm::vec3(m * glm::vec4(center, 1.0f)), radius * largest);
}

}  // namespace engine
