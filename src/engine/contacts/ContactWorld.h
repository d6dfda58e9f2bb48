#pragma once
// ContactWorld: trigger volumes (spheres and oriented boxes) on layers, the contact-begin events
// between them, and sphere-overlap and ray queries. It knows nothing of scene objects: a volume
// carries a 64-bit user value that its owner uses to find its way back.
//
// Built for crowds of small spheres on a plane: volumes live in contiguous arrays, and each
// Step() sorts the small ones into a UniformGrid over x and z, whose cells are as wide as the
// largest small volume. Volumes too big for that (towers, gates) are few and are tested against
// the grid's cells under their bounds. A pair is tested only when each volume's mask holds the
// other's layer.
//
// Events: Step() reports, in a stable order, the pairs that touch now and did not touch at the
// previous Step(). A pair that goes on touching reports nothing; it reports again only after a
// Step() at which the two were apart. Disabling or destroying a volume separates it from all.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/contacts/ContactGeometry.h"
#include "engine/contacts/UniformGrid.h"
#include "engine/contacts/VolumeId.h"

namespace engine {

enum class VolumeShape : uint8_t { Sphere, Box };

constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t LayerBit(uint32_t layer) {
  return 1u << layer;
}

// Everything a volume is made from. Poses are in world units.
struct VolumeDef {
  VolumeShape shape = VolumeShape::Sphere;
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // boxes only
  float radius = 0.5f;                         // spheres only
  glm::vec3 halfExtents{0.5f};                 // boxes only
  uint32_t layer = 0;                          // 0..31
  uint32_t mask = kAllLayers;                  // bits of the layers this volume touches
  bool enabled = true;
  uint64_t userData = 0;
};

// Two volumes that began to touch; first.index < second.index.
struct ContactBegin {
  VolumeId first;
  VolumeId second;
};

struct RayHit {
  VolumeId volume;
  float distance = 0.0f;  // world units from the ray's origin
  glm::vec3 point{0.0f};
};

struct ContactSettings {
  // Volumes whose bounding radius is above this are handled as large (world units).
  float largeVolumeRadius = 0.25f;
  // Initial capacity of the volume arrays.
  uint32_t capacity = 1024;
};

class ContactWorld {
 public:
  explicit ContactWorld(ContactSettings settings = {});

  // --- Volumes
  VolumeId Create(const VolumeDef& def);
  void Destroy(VolumeId id);  // an invalid id is ignored
  bool IsValid(VolumeId id) const;
  uint32_t Count() const { return liveCount_; }

  void SetSphere(VolumeId id, glm::vec3 center, float radius);
  void SetBox(VolumeId id, glm::vec3 center, glm::quat rotation, glm::vec3 halfExtents);
  void SetFilter(VolumeId id, uint32_t layer, uint32_t mask);
  void SetEnabled(VolumeId id, bool enabled);
  void SetUserData(VolumeId id, uint64_t userData);

  VolumeShape Shape(VolumeId id) const;
  glm::vec3 Center(VolumeId id) const;
  uint32_t Layer(VolumeId id) const;
  bool IsEnabled(VolumeId id) const;
  uint64_t UserData(VolumeId id) const;  // 0 for an invalid id

  // --- Contacts
  // Finds the touching pairs and the contact begins since the previous Step().
  void Step();
  std::span<const ContactBegin> Begins() const { return begins_; }  // of the last Step()
  uint32_t TouchingCount() const { return touchingCount_; }         // pairs at the last Step()

  // --- Queries (current poses; enabled volumes whose layer bit is in `layers`)
  // Fills `out` with the volumes that overlap the sphere, in index order.
  void OverlapSphere(glm::vec3 center, float radius, uint32_t layers, std::vector<VolumeId>& out);
  // The first volume along the ray within `maxDistance`; `direction` need not be unit length.
  std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                uint32_t layers);

 private:
  struct Volume {
    glm::vec3 center{0.0f};
    float boundRadius = 0.0f;  // sphere radius, or the box's half diagonal
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};
    uint32_t layerBit = 1;
    uint32_t mask = kAllLayers;
    uint32_t generation = 1;
    uint64_t userData = 0;
    VolumeShape shape = VolumeShape::Sphere;
    bool alive = false;
    bool enabled = false;
  };
  // A small volume in grid order: what the pair loop reads.
  struct GridEntry {
    glm::vec3 center;
    float radius;
    uint32_t layerBit;
    uint32_t mask;
    uint32_t index;
    uint32_t isBox;
  };
  // One touching pair in the open-addressing pair table.
  struct PairSlot {
    uint64_t key = 0;  // lower index << 32 | higher index
    uint32_t firstGeneration = 0;
    uint32_t secondGeneration = 0;
    uint32_t stamp = 0;  // the Step() that wrote it; older stamps are empty
  };

  Volume* Find(VolumeId id);
  const Volume* Find(VolumeId id) const;
  SphereShape SphereOf(const Volume& v) const { return {v.center, v.boundRadius}; }
  BoxShape BoxOf(const Volume& v) const { return {v.center, v.rotation, v.halfExtents}; }
  bool Touch(uint32_t a, uint32_t b) const;  // exact test of two volumes
  bool ShapeOverlapsSphere(const Volume& v, const SphereShape& sphere) const;
  std::optional<float> ShapeRayDistance(const Volume& v, glm::vec3 origin, glm::vec3 dir) const;

  void RebuildBroadphase();
  void EnsureBroadphase();
  void FindSmallPairs();
  void FindLargePairs();
  void RecordPair(uint32_t a, uint32_t b);
  void GrowPairTables();
  PairSlot* FindSlot(std::vector<PairSlot>& table, uint32_t stamp, uint64_t key);
  // Calls f(gridEntry) for small volumes that may reach the xz rectangle [low, high].
  template <class F>
  void ForEachSmallNear(glm::vec2 low, glm::vec2 high, F&& f) const;

  ContactSettings settings_;
  std::vector<Volume> volumes_;
  std::vector<uint32_t> freeSlots_;
  uint32_t liveCount_ = 0;

  // Broadphase, rebuilt by Step() and by a query after any change.
  bool broadphaseDirty_ = true;
  UniformGrid grid_;
  float maxSmallRadius_ = 0.0f;
  std::vector<glm::vec2> smallPoints_;
  std::vector<uint32_t> smallIndices_;
  std::vector<GridEntry> gridEntries_;
  std::vector<uint32_t> largeIndices_;
  std::vector<uint32_t> queryMarks_;  // per volume: the query that last saw it
  uint32_t queryStamp_ = 0;

  // Touching pairs of this and of the previous Step(), swapped at every Step().
  std::vector<PairSlot> currentPairs_;
  std::vector<PairSlot> previousPairs_;
  uint32_t stepStamp_ = 2;  // stamps 0 and 1 mean "never written"
  uint32_t touchingCount_ = 0;
  uint32_t previousTouchingCount_ = 0;
  std::vector<ContactBegin> begins_;
};

}  // namespace engine
