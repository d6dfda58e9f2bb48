#include "engine/contacts/SphereTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/contacts/ContactWorld.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

LANEFALL_COMPONENT(
    SphereTrigger,
    r.Field("radius", &SphereTrigger::radius)
        .Field("center", static_cast<glm::vec3 SphereTrigger::*>(&TriggerVolume::center))
        .Field("touches", static_cast<std::vector<int> SphereTrigger::*>(&TriggerVolume::touches)));

void SphereTrigger::CreateVolume(ContactWorld& world) {
  VolumeDef def;
  def.shape = VolumeShape::Sphere;
  def.enabled = false;
  def.userData = (static_cast<uint64_t>(handle().index) << 32) | handle().generation;
  volume_ = world.Create(def);
}

void SphereTrigger::WritePose(ContactWorld& world) {
  const Transform& t = transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const float largest = std::max({scale.x, scale.y, scale.z});
  world.SetSphere(volume_, t.TransformPoint(center), radius * largest);
}

}  // namespace engine
