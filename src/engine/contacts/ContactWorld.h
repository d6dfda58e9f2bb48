#pragma once
// ContactWorld: trigger volumes (spheres and oriented boxes) on layers, the contact-begin events
// between them, and sphere-overlap and ray queries. It knows nothing of scene objects: a volume
// carries a 64-bit user value that its owner uses to find its way back.
//
// Built for crowds of small spheres on a plane: volumes live in contiguous arrays, and each
// Step() sorts the small ones into a UniformGrid over x and z, whose cells are as wide as the
// largest small volume. Volumes too big for that (large buildings, walls) are few and are tested
// against the grid's cells under their bounds. Each layer has a sheet of the grid to itself, so the
// search never reads the units of a layer that a layer does not meet. A pair is tested only when
// each volume's mask holds the other's layer.
//
// Events: Step() reports, in a stable order, the pairs that touch now and did not touch at the
// previous Step(). A pair that goes on touching reports nothing; it reports again only after a
// Step() at which the two were apart. Disabling or destroying a volume separates it from all.

#include <array>
#include <cstdint>
#include <glm/vec4.hpp>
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
  void Destroy(VolumeId id);  // the null id is ignored; a stale id is a mistake (Check.h)
  bool IsValid(VolumeId id) const;
  void Prefetch(VolumeId id) const;  // a loop over volumes reaches this one soon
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
  // One cache line per volume, what a step and a pose update read in its first half: a
  // crowd's sync and the broadphase then touch one line of each volume, not two.
  struct alignas(64) Volume {
    glm::vec3 center{0.0f};
    float boundRadius = 0.0f;  // sphere radius, or the box's half diagonal
    uint32_t generation = 1;
    uint32_t layerBit = 1;
    uint32_t mask = kAllLayers;
    VolumeShape shape = VolumeShape::Sphere;
    bool alive = false;
    bool enabled = false;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};
  };
  static_assert(sizeof(Volume) == 64);
  // A small volume in grid order: what the pair loop reads.
  struct GridEntry {
    glm::vec3 center;
    float radius;
    uint32_t layerBit;
    uint32_t mask;
    uint32_t index;
    uint32_t generation;
    uint32_t isBox;
  };
  // Up to three runs of grid entries [begin, end) that a pair search looks through.
  struct Runs {
    uint32_t begin[3];
    uint32_t end[3];
  };
  // A volume as it was at the previous Step(): enough to tell whether a pair touched then.
  struct Snapshot {
    glm::vec4 sphere;  // centre and bounding radius
    uint32_t layerBit;
    uint32_t mask;
    uint32_t generation;
    uint32_t state;  // kAbsent, or the shape plus one
  };
  static constexpr uint32_t kAbsent = 0;
  static constexpr uint32_t kSphereState = static_cast<uint32_t>(VolumeShape::Sphere) + 1;

  Volume* Find(VolumeId id);  // null for the null id or a stale one
  const Volume* Find(VolumeId id) const;
  // Find for an id the caller holds as live: a stale id is a mistake (Check.h); null passes.
  Volume* Use(VolumeId id);
  const Volume* Use(VolumeId id) const;
  SphereShape SphereOf(const Volume& v) const { return {v.center, v.boundRadius}; }
  BoxShape BoxOf(const Volume& v) const { return {v.center, v.rotation, v.halfExtents}; }
  bool Touch(uint32_t a, uint32_t b) const;  // exact test of two volumes
  bool ShapeOverlapsSphere(const Volume& v, const SphereShape& sphere) const;
  std::optional<float> ShapeRayDistance(const Volume& v, glm::vec3 origin, glm::vec3 dir) const;

  void RebuildBroadphase();
  void EnsureBroadphase();
  void FindSmallPairs();
  void FindLargePairs();
  const Snapshot& SnapshotOf(uint32_t index) const;
  void RecordPair(uint32_t a, uint32_t generationA, const Snapshot& beforeA, uint32_t b,
                  uint32_t generationB, const Snapshot& beforeB);
  bool TouchedAtPreviousStep(uint32_t a, uint32_t generationA, const Snapshot& x, uint32_t b,
                             uint32_t generationB, const Snapshot& y) const;
  void SortBegins();
  void TakeSnapshots();
  // Calls f(gridEntry) for small volumes that may reach the xz rectangle [low, high].
  template <class F>
  void ForEachSmallNear(glm::vec2 low, glm::vec2 high, uint32_t layers, F&& f) const;

  ContactSettings settings_;
  std::vector<Volume> volumes_;
  std::vector<uint64_t> userData_;  // per volume; read only to deliver an event or answer a query
  std::vector<uint32_t> freeSlots_;
  uint32_t liveCount_ = 0;

  // Broadphase, rebuilt by Step() and by a query after any change.
  bool broadphaseDirty_ = true;
  UniformGrid grid_;
  float maxSmallRadius_ = 0.0f;
  static constexpr uint8_t kNoSheet = 0xff;
  std::vector<glm::vec2> smallPoints_;
  std::vector<uint8_t> smallSheets_;
  std::array<uint8_t, 32> sheetOfLayer_{};
  std::array<uint32_t, 32> sheetLayerBit_{};
  std::array<uint32_t, 32> sheetMasks_{};   // union of the masks of a sheet's volumes
  std::array<bool, 32> sheetSharesMask_{};  // all of a sheet's volumes have the same mask
  int sheetCount_ = 0;
  std::vector<uint32_t> smallIndices_;
  std::vector<GridEntry> gridEntries_;
  std::vector<glm::vec4> gridSpheres_;  // centre and bounding radius, in grid order
  std::vector<Snapshot> gridBefore_;    // the previous step's snapshot, in grid order
  std::vector<uint32_t> largeIndices_;
  std::vector<uint32_t> queryMarks_;  // per volume: the query that last saw it
  uint32_t queryStamp_ = 0;

  std::vector<uint32_t> candidates_;  // grid entries that passed the cheap tests

  // Every volume as the previous Step() saw it. A pair found touching is new unless the same
  // test on these snapshots says it touched then too, so no list of pairs is kept.
  std::vector<Snapshot> snapshots_;
  std::vector<BoxShape> snapshotBoxes_;  // read only for box volumes
  std::vector<ContactBegin> beginScratch_;
  std::vector<uint32_t> beginCounts_;
  uint32_t touchingCount_ = 0;
  std::vector<ContactBegin> begins_;
};

}  // namespace engine
