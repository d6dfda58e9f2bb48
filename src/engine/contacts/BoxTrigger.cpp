/*
 * Creates a box volume in the contact world, disabled at first, and copies the object's
 * transformed pose into it.
 */
#include "engine/contacts/BoxTrigger.h"

#include <glm/common.hpp>

#include "engine/contacts/ContactWorld.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

LANEFALL_COMPONENT(
    BoxTrigger,
    r.Field("size", &BoxTrigger::size)
        .Field("center", static_cast<glm::vec3 BoxTrigger::*>(&TriggerVolume::center))
        .Field("touches", static_cast<std::vector<int> BoxTrigger::*>(&TriggerVolume::touches)));

void BoxTrigger::CreateVolume(ContactWorld& world) {
  VolumeDef def;
  def.shape = VolumeShape::Box;
  def.enabled = false;
  // Index in the high 32 bits, generation in the low: index 2, generation 5 packs to 0x200000005.
  def.userData = (static_cast<uint64_t>(handle().index) << 32) | handle().generation;
  volume_ = world.Create(def);
}

void BoxTrigger::WritePose(ContactWorld& world) {
  const Transform& t = transform();
  // The world takes half extents, and abs keeps a mirrored scale of -2 from giving a negative one.
  world.SetBox(volume_, t.TransformPoint(center), t.rotation(),
               glm::abs(size * t.lossyScale()) * 0.5f);
}

}  // namespace engine
