/*
 * Carries a component's enable, disable and destroy events over to its volume in the contact
 * world, and copies layer, mask and pose on each sync.
 */
#include "engine/contacts/TriggerVolume.h"

#include "engine/contacts/ContactWorld.h"
#include "engine/contacts/Contacts.h"
#include "engine/scene/SceneObject.h"

namespace engine {

uint32_t TriggerVolume::TouchMask() const {
  if (touches.empty()) return kAllLayers;
  uint32_t mask = 0;
  for (int layer : touches) {
    if (layer >= 0 && layer < 32) mask |= LayerBit(static_cast<uint32_t>(layer));
  }
  // A list holding only layers out of range gives 0, which meets nothing, unlike an empty list.
  return mask;
}

void TriggerVolume::OnEnable() {
  ContactWorld& world = Contacts::World();
  if (!world.IsValid(volume_)) CreateVolume(world);
  // The pose goes in before enabling, so the volume never takes part at an outdated place.
  SyncToWorld(world);
  world.SetEnabled(volume_, true);
  Contacts::Register(*this);
}

void TriggerVolume::OnDisable() {
  Contacts::World().SetEnabled(volume_, false);
  Contacts::Unregister(*this);
}

void TriggerVolume::OnDestroy() {
  Contacts::World().Destroy(volume_);
  Contacts::Unregister(*this);
  volume_ = {};
}

void TriggerVolume::SyncToWorld(ContactWorld& world) {
  if (!world.IsValid(volume_)) return;
  const int layer = object().layer();
  world.SetFilter(volume_, layer >= 0 && layer < 32 ? static_cast<uint32_t>(layer) : 0,
                  TouchMask());
  WritePose(world);
}

}  // namespace engine
