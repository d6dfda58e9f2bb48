#pragma once
// SphereTrigger: a spherical contact volume (see TriggerVolume). Its radius grows with the
// largest of the object's world scale factors.
//
// Template: { "type": "SphereTrigger", "radius": 0.04, "center": [0, 0.07, 0], "touches": [9, 10] }

#include "engine/contacts/TriggerVolume.h"

namespace engine {

class SphereTrigger : public TriggerVolume {
 public:
  float radius = 0.5f;  // object units

 protected:
  void CreateVolume(ContactWorld& world) override;
  void WritePose(ContactWorld& world) override;
};

}  // namespace engine
