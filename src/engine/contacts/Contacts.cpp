/*
 * Ties trigger components to the volumes of one ContactWorld, with everything held in a single
 * function-local State. Each fixed step copies the poses of the registered components into the
 * world, steps it, then turns the begins back into components and calls their handlers. Queries
 * take the same path from volume id to component, after a sync if this frame has had none. Removal
 * swaps the last entry into the gap, so each listed component's activeSlot_ must equal its
 * position.
 */
#include "engine/contacts/Contacts.h"

#include <algorithm>

#include "engine/contacts/TriggerVolume.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct State {
  ContactWorld world;
  std::vector<TriggerVolume*> active;  // enabled volumes on active objects
  std::vector<ContactBegin> begins;    // copy of the step's begins, walked while delivering
  std::vector<VolumeId> found;
  std::vector<Component*> receivers;
  uint64_t syncedFrame = ~0ull;
};

// The first use of the state also attaches Step and Reset to the engine, once; neither is hooked
// up before then.
State& S() {
  static State state;
  static const bool hooked = [] {
    Engine::Get().Attach(FrameSystem::Contacts, [] { Contacts::Step(); });
    Engine::Get().AddResetListener([] { Contacts::Reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}

}  // namespace

ContactWorld& Contacts::World() {
  return S().world;
}

void Contacts::Reset() {
  State& s = S();
  for (TriggerVolume* v : s.active) {
    v->ForgetVolume();
    v->activeSlot_ = -1;
  }
  s.active.clear();
  s.world = ContactWorld();
  s.syncedFrame = ~0ull;
}

void Contacts::Register(TriggerVolume& volume) {
  auto& active = S().active;
  if (volume.activeSlot_ >= 0) return;
  volume.activeSlot_ = static_cast<int>(active.size());
  active.push_back(&volume);
  // Makes the next query sync again, even if this frame was synced already.
  S().syncedFrame = ~0ull;
}

void Contacts::Unregister(TriggerVolume& volume) {
  auto& active = S().active;
  const int slot = volume.activeSlot_;
  if (slot < 0) return;
  // When the volume is itself the last entry, the next line rewrites its own slot, so the -1 has
  // to come at the end.
  active[slot] = active.back();
  active[slot]->activeSlot_ = slot;
  active.pop_back();
  volume.activeSlot_ = -1;
}

uint32_t Contacts::ActiveVolumeCount() {
  return static_cast<uint32_t>(S().active.size());
}

TriggerVolume* Contacts::VolumeOf(VolumeId id) {
  const ContactWorld& world = S().world;
  if (!world.IsValid(id)) return nullptr;
  const uint64_t data = world.UserData(id);
  // Undoes the packing of CreateVolume: 0x0000000500000002 is index 5, generation 2.
  const Handle handle{static_cast<uint32_t>(data >> 32), static_cast<uint32_t>(data)};
  return static_cast<TriggerVolume*>(static_cast<Component*>(HandlePool::Resolve(handle)));
}

void Contacts::SyncPoses() {
  State& s = S();
  const size_t count = s.active.size();
  for (size_t i = 0; i < count; ++i) {
    // Two stages: the component is fetched first, and half the distance later its fields can be
    // read cheaply to fetch what they lead to.
    if (i + kPrefetchAhead < count) PrefetchObject(s.active[i + kPrefetchAhead]);
    if (i + kPrefetchAhead / 2 < count) {
      const TriggerVolume* soon = s.active[i + kPrefetchAhead / 2];
      PrefetchObject(&soon->object());
      Prefetch(soon->touches.data());
      s.world.Prefetch(soon->volume());
    }
    s.active[i]->SyncToWorld(s.world);
  }
  s.syncedFrame = Time::frameCount();
}

void Contacts::Step() {
  State& s = S();
  SyncPoses();
  s.world.Step();
  // Handlers may add or remove volumes: walk a copy.
  s.begins.assign(s.world.Begins().begin(), s.world.Begins().end());
  for (const ContactBegin& begin : s.begins) {
    TriggerVolume* first = VolumeOf(begin.first);
    TriggerVolume* second = VolumeOf(begin.second);
    // A handler of an earlier pair may have removed a volume, which leaves its id stale.
    if (!first || !second) continue;
    Deliver(*first, *second);
    Deliver(*second, *first);
  }
}

void Contacts::Deliver(TriggerVolume& receiver, TriggerVolume& other) {
  // Tested anew for each direction: if the first side's handler disables either volume, the second
  // side gets no call.
  if (!receiver.IsActiveAndEnabled() || !other.IsActiveAndEnabled()) return;
  // A handler may add components to its object: call the ones there now.
  std::vector<Component*>& receivers = S().receivers;
  receivers.clear();
  for (const auto& c : receiver.object().components()) receivers.push_back(c.get());
  for (Component* c : receivers) {
    // An earlier receiver in this loop may have switched this one off.
    if (c->IsActiveAndEnabled()) c->OnContact(other);
  }
}

std::vector<TriggerVolume*> Contacts::OverlapSphere(glm::vec3 center, float radius,
                                                    uint32_t layers) {
  State& s = S();
  // After a step in frame 120, queries in frame 120 reuse its poses; the first one in frame 121
  // syncs.
  if (s.syncedFrame != Time::frameCount()) SyncPoses();
  s.world.OverlapSphere(center, radius, layers, s.found);
  std::vector<TriggerVolume*> result;
  for (VolumeId id : s.found) {
    if (TriggerVolume* v = VolumeOf(id)) result.push_back(v);
  }
  return result;
}

std::optional<Contacts::Hit> Contacts::Raycast(glm::vec3 origin, glm::vec3 direction,
                                               float maxDistance, uint32_t layers) {
  State& s = S();
  if (s.syncedFrame != Time::frameCount()) SyncPoses();
  const std::optional<RayHit> hit = s.world.Raycast(origin, direction, maxDistance, layers);
  if (!hit) return std::nullopt;
  TriggerVolume* v = VolumeOf(hit->volume);
  if (!v) return std::nullopt;
  return Hit{v, hit->distance, hit->point};
}

uint32_t Contacts::Layers(std::initializer_list<int> layers) {
  uint32_t bits = 0;
  for (int layer : layers) {
    // Shifting a 32-bit value by 32 or more is undefined, so such layers are dropped: {1, 3, 40}
    // gives 2 | 8 = 10.
    if (layer >= 0 && layer < 32) bits |= LayerBit(static_cast<uint32_t>(layer));
  }
  return bits;
}

}  // namespace engine
