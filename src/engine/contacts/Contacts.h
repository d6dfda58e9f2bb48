#pragma once
// Contacts: the scene's contact system. It owns the ContactWorld that holds every
// TriggerVolume, finds the contact begins once per fixed step (after the components'
// OnFixedStep) and delivers them, and answers sphere-overlap and ray queries in terms of
// trigger components.
//
// Delivery: for each pair that began to touch, in a stable order (by volume), every enabled
// component on the first volume's object gets OnContact(second volume), then every one on the
// second's gets OnContact(first volume). A side that was deactivated or disabled by an earlier
// handler of the same step is skipped; one that was destroyed is not (it takes part until the
// end of its frame).

#include <cstdint>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/contacts/ContactWorld.h"

namespace engine {

class TriggerVolume;

class Contacts {
 public:
  struct Hit {
    TriggerVolume* volume = nullptr;
    float distance = 0.0f;  // world units from the ray's origin
    glm::vec3 point{0.0f};
  };

  // Queries see the poses of the last fixed step, or of the first query of the frame when that
  // came later (objects moved by a handler after that are seen at the next frame).
  // The trigger volumes overlapping a sphere, on the given layers (bits), in a stable order.
  static std::vector<TriggerVolume*> OverlapSphere(glm::vec3 center, float radius,
                                                   uint32_t layers = kAllLayers);
  // The first trigger volume along a ray within maxDistance, on the given layers.
  static std::optional<Hit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    uint32_t layers = kAllLayers);

  // Bits of a list of layers, for queries: Contacts::Layers({8, 10}).
  static uint32_t Layers(std::initializer_list<int> layers);

  // --- For the engine and the trigger components
  static ContactWorld& World();
  static void Step();  // sync poses, find begins, deliver (its fixed-step system)
  static void Register(TriggerVolume& volume);
  static void Unregister(TriggerVolume& volume);
  static TriggerVolume* VolumeOf(VolumeId id);
  static uint32_t ActiveVolumeCount();
  static void Reset();  // an empty world (tests; the engine's reset)

 private:
  static void SyncPoses();
  static void Deliver(TriggerVolume& receiver, TriggerVolume& other);
};

}  // namespace engine
