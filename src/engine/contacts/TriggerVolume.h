#pragma once
// TriggerVolume: the component base of SphereTrigger and BoxTrigger, a contact volume that
// follows its object.
//
// The volume sits on its object's layer and touches the layers listed in `touches` (every
// layer when the list is empty); a pair meets only when each side touches the other's layer.
// It takes part while the component is enabled on an active object, its pose copied from the
// object's world transform (position, rotation, scale) at every fixed step. When two volumes
// begin to touch, every enabled component of each object gets OnContact(the other volume), once
// per beginning; again only after the two have been apart at a fixed step. A destroyed object
// keeps taking part until it is removed at the end of its frame.
//
// In a contact handler, the other side is `other.object()` (its tag, instance id and
// components): `if (other.object().CompareTag("Enemy")) ...`.

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/contacts/ContactWorld.h"  // LayerBit, kAllLayers
#include "engine/contacts/VolumeId.h"
#include "engine/scene/Component.h"

namespace engine {

class TriggerVolume : public Component {
 public:
  // Content fields.
  glm::vec3 center{0.0f};    // local offset of the volume's centre (object units)
  std::vector<int> touches;  // layers (0..31) this volume touches; empty: all of them

  uint32_t TouchMask() const;  // `touches` as layer bits
  VolumeId volume() const { return volume_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Contacts module: copies the object's world pose, layer and mask into the world.
  void SyncToWorld(ContactWorld& world);
  // Contacts module: forgets the world's volume (the world was cleared).
  void ForgetVolume() { volume_ = {}; }

 protected:
  virtual void CreateVolume(ContactWorld& world) = 0;
  virtual void WritePose(ContactWorld& world) = 0;
  VolumeId volume_;

 private:
  friend class Contacts;
  int activeSlot_ = -1;  // position in the contacts system's list of active volumes
};

}  // namespace engine
