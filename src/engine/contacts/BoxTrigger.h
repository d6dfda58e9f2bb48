#pragma once
// BoxTrigger: a box-shaped contact volume (see TriggerVolume), turned and scaled with its
// object: `size` is in object units along the object's own axes.
//
// Template: { "type": "BoxTrigger", "size": [0.5, 0.8, 0.5] }

#include <glm/vec3.hpp>

#include "engine/contacts/TriggerVolume.h"

namespace engine {

class BoxTrigger : public TriggerVolume {
 public:
  glm::vec3 size{1.0f};  // full edge lengths, object units

 protected:
  void CreateVolume(ContactWorld& world) override;
  void WritePose(ContactWorld& world) override;
};

}  // namespace engine
