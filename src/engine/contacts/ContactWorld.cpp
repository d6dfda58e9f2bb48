/*
 * Keeps a pool of sphere and box volumes and finds, at each step, the pairs that have begun to
 * touch. A step sorts the enabled volumes into small ones, filed in a grid over x and z with a
 * sheet per layer, and a plain list of large ones, then puts nearby pairs through the exact tests.
 * A touching pair is reported only if the snapshots of the previous step do not also touch, so new
 * snapshots are taken last. Overlap and ray queries share the same grid and list, rebuilt on
 * demand once a change has marked them dirty.
 */
#include "engine/contacts/ContactWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Check.h"
#include "engine/core/Prefetch.h"

namespace engine {
namespace {

// Half size of the box that encloses a turned box along the world axes, summed from the absolute
// rotated axes. Half extents (2, 1, 1) turned 90 degrees about y give (1, 1, 2).
glm::vec3 BoxHalfSize(const glm::quat& rotation, const glm::vec3& halfExtents) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  return glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y +
         glm::abs(r[2]) * halfExtents.z;
}

}  // namespace

// The capacity only reserves storage ahead; Create still grows the pool past it.
ContactWorld::ContactWorld(ContactSettings settings) : settings_(settings) {
  volumes_.reserve(settings_.capacity);
  userData_.reserve(settings_.capacity);
  smallPoints_.reserve(settings_.capacity);
  smallIndices_.reserve(settings_.capacity);
  gridEntries_.reserve(settings_.capacity);
  snapshots_.reserve(settings_.capacity);
}

// --- Volumes

VolumeId ContactWorld::Create(const VolumeDef& def) {
  assert(def.layer < 32);
  uint32_t index;
  if (!freeSlots_.empty()) {
    // The slot freed last is reused first. Destroy has already moved its generation on, so ids of
    // the former volume do not match the new one.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(volumes_.size());
    volumes_.emplace_back();
    userData_.emplace_back();
  }
  // alive and shape must be set before the SetSphere or SetBox call below, which looks the id up
  // again and asserts the shape. That call also marks the broadphase dirty.
  Volume& v = volumes_[index];
  v.alive = true;
  v.shape = def.shape;
  v.enabled = def.enabled;
  userData_[index] = def.userData;
  v.layerBit = LayerBit(def.layer);
  v.mask = def.mask;
  ++liveCount_;
  const VolumeId id{index, v.generation};
  if (def.shape == VolumeShape::Sphere) {
    SetSphere(id, def.center, def.radius);
  } else {
    SetBox(id, def.center, def.rotation, def.halfExtents);
  }
  return id;
}

void ContactWorld::Destroy(VolumeId id) {
  Volume* v = Use(id);
  if (!v) return;
  v->alive = false;
  // The rebuild and the snapshots look at enabled, not alive, so a dead slot has to be disabled
  // too.
  v->enabled = false;
  // Zero is skipped on wrap: 4294967295 is followed by 1.
  v->generation = v->generation + 1 == 0 ? 1 : v->generation + 1;
  freeSlots_.push_back(id.index);
  --liveCount_;
  broadphaseDirty_ = true;
}

void ContactWorld::Prefetch(VolumeId id) const {
  if (id.index < volumes_.size()) engine::Prefetch(&volumes_[id.index]);
}

bool ContactWorld::IsValid(VolumeId id) const {
  return Find(id) != nullptr;
}

// An id matches only while its slot is alive and has the same generation; an index past the pool
// gives null rather than a bad read.
ContactWorld::Volume* ContactWorld::Find(VolumeId id) {
  if (id.index >= volumes_.size()) return nullptr;
  Volume& v = volumes_[id.index];
  return v.alive && v.generation == id.generation ? &v : nullptr;
}

const ContactWorld::Volume* ContactWorld::Find(VolumeId id) const {
  return const_cast<ContactWorld*>(this)->Find(id);
}

// The lookup behind the setters and getters. A null id quietly yields null, while a stale one
// trips the check; callers still have to handle a null result.
ContactWorld::Volume* ContactWorld::Use(VolumeId id) {
  Volume* v = Find(id);
  LANEFALL_CHECK(v != nullptr || id.IsNull(), "a stale trigger volume id was used");
  return v;
}

const ContactWorld::Volume* ContactWorld::Use(VolumeId id) const {
  return const_cast<ContactWorld*>(this)->Use(id);
}

void ContactWorld::SetSphere(VolumeId id, glm::vec3 center, float radius) {
  Volume* v = Use(id);
  if (!v) return;
  assert(v->shape == VolumeShape::Sphere);
  v->center = center;
  // For a sphere the bounding radius is the radius itself. A negative one becomes 0, since
  // squaring the reach would hide its sign.
  v->boundRadius = std::max(radius, 0.0f);
  broadphaseDirty_ = true;
}

void ContactWorld::SetBox(VolumeId id, glm::vec3 center, glm::quat rotation,
                          glm::vec3 halfExtents) {
  Volume* v = Use(id);
  if (!v) return;
  assert(v->shape == VolumeShape::Box);
  v->center = center;
  // The geometry tests invert the rotation by its conjugate, which needs unit length.
  v->rotation = glm::normalize(rotation);
  v->halfExtents = glm::max(halfExtents, glm::vec3(0.0f));
  // Half the diagonal, so the sphere holds the box at any rotation: half extents (1, 2, 2) give 3.
  v->boundRadius = glm::length(v->halfExtents);
  broadphaseDirty_ = true;
}

void ContactWorld::SetFilter(VolumeId id, uint32_t layer, uint32_t mask) {
  Volume* v = Use(id);
  if (!v) return;
  assert(layer < 32);
  v->layerBit = LayerBit(layer);
  v->mask = mask;
  broadphaseDirty_ = true;
}

void ContactWorld::SetEnabled(VolumeId id, bool enabled) {
  Volume* v = Use(id);
  // Setting the same state again returns early and so does not force a rebuild on the next query.
  if (!v || v->enabled == enabled) return;
  v->enabled = enabled;
  broadphaseDirty_ = true;
}

void ContactWorld::SetUserData(VolumeId id, uint64_t userData) {
  // User data is not copied into the grid, so the broadphase stays valid.
  if (Use(id)) userData_[id.index] = userData;
}

VolumeShape ContactWorld::Shape(VolumeId id) const {
  const Volume* v = Use(id);
  // A null id reads as a sphere; the getters below likewise fall back to zero or false.
  return v ? v->shape : VolumeShape::Sphere;
}

glm::vec3 ContactWorld::Center(VolumeId id) const {
  const Volume* v = Use(id);
  return v ? v->center : glm::vec3(0.0f);
}

uint32_t ContactWorld::Layer(VolumeId id) const {
  const Volume* v = Use(id);
  // Turns the single layer bit back into its number: bit value 8 is layer 3.
  return v ? static_cast<uint32_t>(std::countr_zero(v->layerBit)) : 0;
}

bool ContactWorld::IsEnabled(VolumeId id) const {
  const Volume* v = Use(id);
  return v && v->enabled;
}

uint64_t ContactWorld::UserData(VolumeId id) const {
  const Volume* v = Use(id);
  return v ? userData_[id.index] : 0;
}

// --- Exact tests

bool ContactWorld::Touch(uint32_t a, uint32_t b) const {
  if (a > b) std::swap(a, b);  // the same operand order as the snapshot test
  const Volume& va = volumes_[a];
  const Volume& vb = volumes_[b];
  if (va.shape == VolumeShape::Sphere) return ShapeOverlapsSphere(vb, SphereOf(va));
  if (vb.shape == VolumeShape::Sphere) return ShapeOverlapsSphere(va, SphereOf(vb));
  // Box against box works in the first box's frame, so swapped operands could round differently
  // and make a steady contact look new.
  return geometry::Overlaps(BoxOf(va), BoxOf(vb));
}

bool ContactWorld::ShapeOverlapsSphere(const Volume& v, const SphereShape& sphere) const {
  if (v.shape == VolumeShape::Sphere) return geometry::Overlaps(SphereOf(v), sphere);
  return geometry::Overlaps(sphere, BoxOf(v));
}

std::optional<float> ContactWorld::ShapeRayDistance(const Volume& v, glm::vec3 origin,
                                                    glm::vec3 dir) const {
  if (v.shape == VolumeShape::Sphere) return geometry::RayDistance(origin, dir, SphereOf(v));
  return geometry::RayDistance(origin, dir, BoxOf(v));
}

// --- Broadphase

void ContactWorld::RebuildBroadphase() {
  // The first pass splits the enabled volumes into large and small; the grid then orders the small
  // ones by sheet and cell, and the second pass copies them out in that order, so that the pair
  // search reads neighbours from adjacent memory.
  smallPoints_.clear();
  smallIndices_.clear();
  smallSheets_.clear();
  largeIndices_.clear();
  maxSmallRadius_ = 0.0f;
  sheetCount_ = 0;
  sheetOfLayer_.fill(kNoSheet);
  for (uint32_t i = 0; i < volumes_.size(); ++i) {
    const Volume& v = volumes_[i];
    if (!v.enabled) continue;
    // Large volumes stay off the grid because the widest small volume sets the cell size: one huge
    // volume would put crowds into every cell.
    if (v.boundRadius > settings_.largeVolumeRadius) {
      largeIndices_.push_back(i);
      continue;
    }
    // One grid sheet per layer, so that the pair search reads only the layers a layer meets.
    const int layer = std::countr_zero(v.layerBit);
    if (sheetOfLayer_[layer] == kNoSheet) {
      // Sheets are numbered in the order their layers first turn up, so layers without small
      // volumes take no sheet.
      sheetOfLayer_[layer] = static_cast<uint8_t>(sheetCount_);
      sheetLayerBit_[sheetCount_] = v.layerBit;
      sheetMasks_[sheetCount_] = v.mask;
      sheetSharesMask_[sheetCount_] = true;
      ++sheetCount_;
    }
    const uint8_t sheet = sheetOfLayer_[layer];
    // Compare before the next line widens the union. With masks 1 and then 3, the union would
    // already be 3 and the sheet would wrongly seem to share one mask.
    sheetSharesMask_[sheet] = sheetSharesMask_[sheet] && sheetMasks_[sheet] == v.mask;
    sheetMasks_[sheet] |= v.mask;
    smallPoints_.emplace_back(v.center.x, v.center.z);
    smallIndices_.push_back(i);
    smallSheets_.push_back(sheet);
    maxSmallRadius_ = std::max(maxSmallRadius_, v.boundRadius);
  }
  // Cells as wide as the widest small volume: two that touch sit in neighbouring cells.
  grid_.Build(smallPoints_, smallSheets_, sheetCount_, std::max(2.0f * maxSmallRadius_, 1e-3f));
  gridEntries_.resize(smallIndices_.size());
  gridSpheres_.resize(smallIndices_.size());
  gridBefore_.resize(smallIndices_.size());
  // One slot per small entry is enough: the pair search offers an entry each other entry at most
  // once.
  candidates_.resize(smallIndices_.size());
  const std::span<const uint32_t> items = grid_.Items();
  for (size_t k = 0; k < items.size(); ++k) {
    // The grid's order is not the volumes' order: load each volume and its snapshot ahead.
    if (k + kPrefetchAhead < items.size()) {
      const uint32_t ahead = smallIndices_[items[k + kPrefetchAhead]];
      engine::Prefetch(&volumes_[ahead]);
      if (ahead < snapshots_.size()) engine::Prefetch(&snapshots_[ahead]);
    }
    const uint32_t index = smallIndices_[items[k]];
    const Volume& v = volumes_[index];
    // A box's bounding sphere only picks candidates: widened a hair against rounding.
    const float bound =
        v.shape == VolumeShape::Box ? v.boundRadius * 1.0001f + 1e-6f : v.boundRadius;
    // A sphere keeps its exact radius: for two spheres the reach test on these values is the final
    // answer and has to agree with the test on the snapshots.
    gridSpheres_[k] = glm::vec4(v.center, bound);
    // The state at the previous step, in the same order as the entries, so slot k of each grid
    // array describes one volume.
    gridBefore_[k] = SnapshotOf(index);
    gridEntries_[k] = {v.center,
                       v.boundRadius,
                       v.layerBit,
                       v.mask,
                       index,
                       v.generation,
                       v.shape == VolumeShape::Box ? 1u : 0u};
  }
  broadphaseDirty_ = false;
}

void ContactWorld::EnsureBroadphase() {
  if (broadphaseDirty_) RebuildBroadphase();
}

// Calls f for the small entries filed in the cells from low to high, on sheets whose layer is in
// layers. The y of low and high is world z. Selection is by cell alone: the caller widens the area
// by the small volumes' radius beforehand and tests distance and masks afterwards.
template <class F>
void ContactWorld::ForEachSmallNear(glm::vec2 low, glm::vec2 high, uint32_t layers, F&& f) const {
  if (gridEntries_.empty()) return;
  const int firstColumn = grid_.ColumnOf(low.x);
  const int lastColumn = grid_.ColumnOf(high.x);
  const int firstRow = grid_.RowOf(low.y);
  const int lastRow = grid_.RowOf(high.y);
  for (int sheet = 0; sheet < sheetCount_; ++sheet) {
    if (!(sheetLayerBit_[sheet] & layers)) continue;
    for (int row = firstRow; row <= lastRow; ++row) {
      const uint32_t end = grid_.RunEnd(row, lastColumn, sheet);
      // The cells of a row lie one after another on a sheet, so one run covers all the columns.
      for (uint32_t k = grid_.RunBegin(row, firstColumn, sheet); k < end; ++k) f(gridEntries_[k]);
    }
  }
}

// --- Contacts

void ContactWorld::Step() {
  // Rebuilt even when nothing is dirty, because the grid also holds copies of the previous
  // snapshots. Left over from the last step, these would report the same contacts as new again.
  RebuildBroadphase();
  begins_.clear();
  touchingCount_ = 0;
  FindSmallPairs();
  FindLargePairs();
  SortBegins();
  // Must come last: the searches above compare against the snapshots this call overwrites.
  TakeSnapshots();
}

// Works in two stages per entry: gather collects candidates by bounding sphere, then each is
// confirmed. Pairs with a box go on to Touch and RecordPair; for two spheres the first stage was
// already exact.
void ContactWorld::FindSmallPairs() {
  // Sheet by sheet: an entry meets the rest of its own cell and the cell to its right, and the
  // three cells of the row above, on its own sheet (when its layer meets itself); and the 3x3
  // cells around it on each later sheet whose layer it meets. Every neighbouring pair is seen
  // exactly once. The layer and distance tests run without branches; the few that pass are
  // then recorded.
  const int columns = grid_.Columns();
  for (int sheet = 0; sheet < sheetCount_; ++sheet) {
    const bool meetsItself = (sheetMasks_[sheet] & sheetLayerBit_[sheet]) != 0;
    // A sheet stands for one of 32 layer bits, so 32 places suffice.
    int others[32];
    int otherCount = 0;
    for (int other = sheet + 1; other < sheetCount_; ++other) {
      // Both sides must admit each other. The sheet masks are unions, so a pass here only means
      // that some pairs may qualify; mixed masks are tested again per entry.
      if ((sheetMasks_[sheet] & sheetLayerBit_[other]) &&
          (sheetMasks_[other] & sheetLayerBit_[sheet])) {
        others[otherCount++] = other;
      }
    }
    if (!meetsItself && otherCount == 0) continue;
    Runs otherRuns[32];
    // The outermost cells are visited only as neighbours, which keeps row - 1 and column + 1
    // inside the grid.
    for (int row = 1; row + 1 < grid_.Rows(); ++row) {
      for (int column = 1; column + 1 < columns; ++column) {
        const int cell = grid_.CellIndex(column, row, sheet);
        const uint32_t cellBegin = grid_.CellBegin(cell);
        const uint32_t cellEnd = grid_.CellBegin(cell + 1);
        if (cellBegin == cellEnd) continue;
        // The start of the cell two to the right is the end of the next one, so a single run
        // covers the rest of this cell and its right neighbour.
        const uint32_t sameRowEnd = grid_.CellBegin(cell + 2);
        const uint32_t nextRowBegin = grid_.RunBegin(row + 1, column - 1, sheet);
        const uint32_t nextRowEnd = grid_.RunEnd(row + 1, column + 1, sheet);
        // The 3x3 cells on each other sheet: the same three runs for every entry of the cell.
        for (int o = 0; o < otherCount; ++o) {
          for (int r = 0; r < 3; ++r) {
            otherRuns[o].begin[r] = grid_.RunBegin(row - 1 + r, column - 1, others[o]);
            otherRuns[o].end[r] = grid_.RunEnd(row - 1 + r, column + 1, others[o]);
          }
        }
        for (uint32_t k = cellBegin; k < cellEnd; ++k) {
          const GridEntry& a = gridEntries_[k];
          const glm::vec4 sphere = gridSpheres_[k];
          uint32_t found = 0;
          // Candidates: within reach and, unless the whole sheet shares one mask (then the
          // sheet test above has decided), admitted by both masks. The runs are walked as one
          // sequence: in a crowd a run holds a handful of entries, a number no branch guess
          // gets right, so a loop per run would guess wrong at the end of every run.
          auto gather = [&](const Runs& runs, bool masksDecided) {
            const uint32_t first = runs.end[0] - runs.begin[0];
            const uint32_t firstTwo = first + (runs.end[1] - runs.begin[1]);
            const uint32_t total = firstTwo + (runs.end[2] - runs.begin[2]);
            // With run lengths 2, 0 and 3, first and firstTwo are both 2 and total is 5: i = 1
            // reads the first run, and i = 2 goes straight to the start of the third.
            for (uint32_t i = 0; i < total; ++i) {
              const uint32_t m = i < first      ? runs.begin[0] + i
                                 : i < firstTwo ? runs.begin[1] + (i - first)
                                                : runs.begin[2] + (i - firstTwo);
              const glm::vec4 other = gridSpheres_[m];
              const glm::vec3 d = glm::vec3(sphere) - glm::vec3(other);
              const float reach = sphere.w + other.w;
              bool pass = glm::dot(d, d) <= reach * reach;
              if (!masksDecided) {
                const GridEntry& b = gridEntries_[m];
                // Plain & instead of && evaluates both sides and leaves no branch in the loop.
                pass &= ((a.layerBit & b.mask) != 0) & ((b.layerBit & a.mask) != 0);
              }
              // Written whether or not it passes; found moves on only for a pass, so the next
              // candidate overwrites a failed one.
              candidates_[found] = m;
              found += pass ? 1u : 0u;
            }
          };
          if (meetsItself) {
            // Starting at k + 1 leaves out the entry itself and the pairs already seen from
            // earlier entries. The third run is empty.
            gather({{k + 1, nextRowBegin, 0}, {sameRowEnd, nextRowEnd, 0}},
                   sheetSharesMask_[sheet]);
          }
          for (int o = 0; o < otherCount; ++o) {
            // The masks are settled only if both sheets are uniform; one mixed sheet brings back
            // the test per entry.
            gather(otherRuns[o], sheetSharesMask_[sheet] && sheetSharesMask_[others[o]]);
          }
          for (uint32_t c = 0; c < found; ++c) {
            const uint32_t m = candidates_[c];
            const GridEntry& b = gridEntries_[m];
            if (a.isBox | b.isBox) {
              // The reach test used bounding spheres here, which can meet while the boxes are
              // apart.
              if (Touch(a.index, b.index)) {
                RecordPair(a.index, a.generation, gridBefore_[k], b.index, b.generation,
                           gridBefore_[m]);
              }
              continue;
            }
            // Two spheres, the common case, with the previous step's test inline.
            ++touchingCount_;
            const Snapshot& x = gridBefore_[k];
            const Snapshot& y = gridBefore_[m];
            const glm::vec3 d = glm::vec3(x.sphere) - glm::vec3(y.sphere);
            const float reach = x.sphere.w + y.sphere.w;
            // Has to follow the same rules as TouchedAtPreviousStep. Asking for kSphereState on
            // both sides also turns away absent snapshots, and a changed generation means the slot
            // holds a new volume.
            const bool touched = x.state == kSphereState && y.state == kSphereState &&
                                 x.generation == a.generation && y.generation == b.generation &&
                                 (x.layerBit & y.mask) && (y.layerBit & x.mask) &&
                                 glm::dot(d, d) <= reach * reach;
            if (touched) continue;
            // The lower slot goes first, as in RecordPair, so a pair has one form and SortBegins
            // can order it.
            if (a.index < b.index) {
              begins_.push_back({{a.index, a.generation}, {b.index, b.generation}});
            } else {
              begins_.push_back({{b.index, b.generation}, {a.index, a.generation}});
            }
          }
        }
      }
    }
  }
}

// Meets each large volume with the small ones in the grid around it, then with the large ones
// later in the list, so that a large pair comes up once: of three, 0-1, 0-2 and 1-2.
void ContactWorld::FindLargePairs() {
  for (size_t n = 0; n < largeIndices_.size(); ++n) {
    const uint32_t index = largeIndices_[n];
    const Volume& large = volumes_[index];
    // The turned box's own extent, not its bounding sphere, keeps a long thin wall from reading
    // many rows on either side of it.
    const glm::vec3 half = large.shape == VolumeShape::Box
                               ? BoxHalfSize(large.rotation, large.halfExtents)
                               : glm::vec3(large.boundRadius);
    // The grid files a small volume by its centre alone, so the area grows by the widest small
    // radius to catch those reaching in from outside.
    const glm::vec2 reach(half.x + maxSmallRadius_, half.z + maxSmallRadius_);
    const glm::vec2 center(large.center.x, large.center.z);
    ForEachSmallNear(center - reach, center + reach, large.mask, [&](const GridEntry& small) {
      // The sheet filter looked only at the large volume's mask; the small one must admit the
      // large one as well.
      if (!(large.layerBit & small.mask) || !(small.layerBit & large.mask)) return;
      const glm::vec3 d = small.center - large.center;
      // A cheap rejection, padded so that rounding does not drop a pair the exact tests would
      // accept.
      const float bound = (large.boundRadius + small.radius) * 1.0001f + 1e-6f;
      if (glm::dot(d, d) > bound * bound) return;
      // Settles the matter for a small sphere. For a small box this is only its bounding sphere,
      // so Touch follows.
      if (!ShapeOverlapsSphere(large, {small.center, small.radius})) return;
      if (small.isBox && !Touch(index, small.index)) return;
      // The callback gets a reference into gridEntries_, so its offset is the slot of the matching
      // snapshot. Passing the entry by value would break this.
      const size_t slot = static_cast<size_t>(&small - gridEntries_.data());
      RecordPair(index, large.generation, SnapshotOf(index), small.index, small.generation,
                 gridBefore_[slot]);
    });
    for (size_t m = n + 1; m < largeIndices_.size(); ++m) {
      const uint32_t other = largeIndices_[m];
      const Volume& b = volumes_[other];
      if (!(large.layerBit & b.mask) || !(b.layerBit & large.mask)) continue;
      const float reachBoth = (large.boundRadius + b.boundRadius) * 1.0001f + 1e-6f;
      const glm::vec3 d = large.center - b.center;
      if (glm::dot(d, d) > reachBoth * reachBoth) continue;
      if (Touch(index, other)) {
        RecordPair(index, large.generation, SnapshotOf(index), other, b.generation,
                   SnapshotOf(other));
      }
    }
  }
}

// Volumes added since the last step lie past the end of the snapshots and read as absent. The
// reference is good only until TakeSnapshots resizes the array.
const ContactWorld::Snapshot& ContactWorld::SnapshotOf(uint32_t index) const {
  static const Snapshot absent{glm::vec4(0.0f), 0, 0, 0, kAbsent};
  return index < snapshots_.size() ? snapshots_[index] : absent;
}

// Expects a pair already known to touch. Counts it in any case, but adds a begin only if it did
// not touch before; index, generation and snapshot are swapped together to put the lower slot
// first.
void ContactWorld::RecordPair(uint32_t a, uint32_t generationA, const Snapshot& beforeA, uint32_t b,
                              uint32_t generationB, const Snapshot& beforeB) {
  ++touchingCount_;
  const bool swapped = a > b;
  const uint32_t low = swapped ? b : a;
  const uint32_t high = swapped ? a : b;
  const uint32_t lowGeneration = swapped ? generationB : generationA;
  const uint32_t highGeneration = swapped ? generationA : generationB;
  const Snapshot& lowBefore = swapped ? beforeB : beforeA;
  const Snapshot& highBefore = swapped ? beforeA : beforeB;
  if (!TouchedAtPreviousStep(low, lowGeneration, lowBefore, high, highGeneration, highBefore)) {
    begins_.push_back({{low, lowGeneration}, {high, highGeneration}});
  }
}

bool ContactWorld::TouchedAtPreviousStep(uint32_t a, uint32_t generationA, const Snapshot& x,
                                         uint32_t b, uint32_t generationB,
                                         const Snapshot& y) const {
  // The same volumes (not new ones in reused slots), both taking part, masks agreeing.
  if (x.state == kAbsent || y.state == kAbsent) return false;
  if (x.generation != generationA || y.generation != generationB) return false;
  // These are the layers and masks of that step, so a filter change that newly admits an
  // overlapping pair reports a begin.
  if (!(x.layerBit & y.mask) || !(y.layerBit & x.mask)) return false;
  const SphereShape sa{glm::vec3(x.sphere), x.sphere.w};
  const SphereShape sb{glm::vec3(y.sphere), y.sphere.w};
  // TakeSnapshots stores the shape plus one as the state.
  const bool boxA = x.state == static_cast<uint32_t>(VolumeShape::Box) + 1;
  const bool boxB = y.state == static_cast<uint32_t>(VolumeShape::Box) + 1;
  // The very tests Step() makes, on the old poses: the same answer for the same numbers.
  if (!boxA && !boxB) return geometry::Overlaps(sa, sb);
  if (!boxA) return geometry::Overlaps(sa, snapshotBoxes_[b]);
  if (!boxB) return geometry::Overlaps(sb, snapshotBoxes_[a]);
  return geometry::Overlaps(snapshotBoxes_[a], snapshotBoxes_[b]);
}

// Orders begins by first and then second slot index, so that the result does not depend on where
// the volumes sat in the grid.
void ContactWorld::SortBegins() {
  const auto byPair = [](const ContactBegin& x, const ContactBegin& y) {
    return x.first.index != y.first.index ? x.first.index < y.first.index
                                          : x.second.index < y.second.index;
  };
  if (begins_.size() <= 256) {
    std::sort(begins_.begin(), begins_.end(), byPair);
    return;
  }
  // Many at once (a crowd meeting a crowd): two counting sorts, by second then by first.
  auto countingSort = [&](auto key, std::vector<ContactBegin>& from,
                          std::vector<ContactBegin>& to) {
    // Counts sit one place up, so the running sum turns them into start positions. Keys 0, 2, 2
    // among three volumes count as 0, 1, 0, 2 and sum to 0, 1, 1, 3: key 0 goes to place 0, key 2
    // to places 1 and 2.
    beginCounts_.assign(volumes_.size() + 1, 0);
    for (const ContactBegin& c : from) ++beginCounts_[key(c) + 1];
    for (size_t i = 1; i < beginCounts_.size(); ++i) beginCounts_[i] += beginCounts_[i - 1];
    to.resize(from.size());
    for (const ContactBegin& c : from) to[beginCounts_[key(c)]++] = c;
  };
  // The less important key goes first: the second sort keeps equal keys in order, so begins with
  // the same first index stay sorted by second. It also brings the result back into begins_.
  countingSort([](const ContactBegin& c) { return c.second.index; }, begins_, beginScratch_);
  countingSort([](const ContactBegin& c) { return c.first.index; }, beginScratch_, begins_);
}

void ContactWorld::TakeSnapshots() {
  snapshots_.resize(volumes_.size());
  snapshotBoxes_.resize(volumes_.size());
  for (size_t i = 0; i < volumes_.size(); ++i) {
    const Volume& v = volumes_[i];
    Snapshot& s = snapshots_[i];
    s.sphere = glm::vec4(v.center, v.boundRadius);
    s.layerBit = v.layerBit;
    s.mask = v.mask;
    s.generation = v.generation;
    // A disabled volume is stored as absent, so when it is enabled again inside another, the
    // contact begins anew.
    s.state = v.enabled ? static_cast<uint32_t>(v.shape) + 1 : kAbsent;
    // Other slots may keep an old box here; it is not read, because the state is checked first.
    if (v.enabled && v.shape == VolumeShape::Box) snapshotBoxes_[i] = BoxOf(v);
  }
}

// --- Queries

void ContactWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layers,
                                 std::vector<VolumeId>& out) {
  // Earlier contents of out are dropped; the results are ordered by slot index, not by distance.
  out.clear();
  EnsureBroadphase();
  const SphereShape sphere{center, radius};
  // Widened by the largest small radius, since cells are chosen by the volumes' centres.
  const glm::vec2 reach(radius + maxSmallRadius_);
  const glm::vec2 middle(center.x, center.z);
  ForEachSmallNear(middle - reach, middle + reach, layers, [&](const GridEntry& e) {
    if (!(e.layerBit & layers)) return;
    if (!ShapeOverlapsSphere(volumes_[e.index], sphere)) return;
    out.push_back({e.index, volumes_[e.index].generation});
  });
  for (uint32_t index : largeIndices_) {
    const Volume& v = volumes_[index];
    if ((v.layerBit & layers) && ShapeOverlapsSphere(v, sphere)) {
      out.push_back({index, v.generation});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const VolumeId& a, const VolumeId& b) { return a.index < b.index; });
}

// Returns the nearest hit within maxDistance, the lower slot index winning a tie. A start inside a
// volume hits it at distance 0.
std::optional<RayHit> ContactWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, uint32_t layers) {
  const float length = glm::length(direction);
  // Written as a negated comparison so that a NaN distance is refused along with a negative one. A
  // direction of almost no length cannot be normalized.
  if (length < 1e-9f || !(maxDistance >= 0.0f)) return std::nullopt;
  const glm::vec3 dir = direction / length;
  EnsureBroadphase();

  uint32_t bestIndex = 0;
  float best = maxDistance;
  bool found = false;
  auto consider = [&](uint32_t index) {
    const Volume& v = volumes_[index];
    if (!(v.layerBit & layers)) return;
    const std::optional<float> t = ShapeRayDistance(v, origin, dir);
    // The first comparison lets in a hit at exactly maxDistance; the rest settles ties by index,
    // whatever order the volumes are tested in.
    if (t && *t <= best && (!found || *t < best || index < bestIndex)) {
      best = *t;
      bestIndex = index;
      found = true;
    }
  };
  // Large volumes go first: a near hit among them lowers best and ends the grid walk sooner.
  for (uint32_t index : largeIndices_) consider(index);

  if (!gridEntries_.empty()) {
    if (queryMarks_.size() < volumes_.size()) queryMarks_.resize(volumes_.size(), 0);
    // Neighbouring blocks overlap, so a volume carrying the current stamp has been tested by this
    // ray already. A new stamp spares clearing the marks, except when the counter wraps to 0 and
    // old marks could match again.
    if (++queryStamp_ == 0) {
      std::fill(queryMarks_.begin(), queryMarks_.end(), 0);
      queryStamp_ = 1;
    }
    // Walk the cells under the ray in order; a small volume reaches one cell beyond its own, so
    // each visited cell tests its 3x3 block. Cells entered beyond the best hit can hold no
    // nearer one.
    const float cell = grid_.CellSize();
    const glm::vec2 low = grid_.Origin();
    const glm::vec2 high = low + glm::vec2(grid_.Columns(), grid_.Rows()) * cell;
    const glm::vec2 o(origin.x, origin.z);
    // Not normalized again, so the distances below stay distances along the 3D ray and can be
    // compared with best. Along (0.6, 0.8, 0), crossing a cell 3 wide takes 3 / 0.6 = 5 units.
    const glm::vec2 d(dir.x, dir.z);
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 2; ++axis) {
      if (std::abs(d[axis]) < 1e-9f) {
        // A ray that runs beside the grid never enters it; an exit of -1 lies below any enter and
        // skips the walk.
        if (o[axis] < low[axis] || o[axis] > high[axis]) exit = -1.0f;
        continue;
      }
      float t0 = (low[axis] - o[axis]) / d[axis];
      float t1 = (high[axis] - o[axis]) / d[axis];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      exit = std::min(exit, t1);
    }
    if (enter <= exit) {
      const glm::vec2 start = o + d * enter;
      int column = grid_.ColumnOf(start.x);
      int row = grid_.RowOf(start.y);
      const int stepColumn = d.x > 0 ? 1 : -1;
      const int stepRow = d.y > 0 ? 1 : -1;
      auto nextCrossing = [&](int axis, int index, int step) {
        // No boundary is ever crossed on this axis. A vertical ray gets INFINITY for both, so with
        // a finite maxDistance it tests one block and stops.
        if (std::abs(d[axis]) < 1e-9f) return INFINITY;
        // A rising ray leaves by the far edge, a falling one by the near edge: with origin 0 and
        // cell size 2, column 3 is left at 8 or at 6.
        const float boundary = low[axis] + static_cast<float>(index + (step > 0 ? 1 : 0)) * cell;
        return (boundary - o[axis]) / d[axis];
      };
      float crossColumn = nextCrossing(0, column, stepColumn);
      float crossRow = nextCrossing(1, row, stepRow);
      const float deltaColumn = std::abs(d.x) < 1e-9f ? INFINITY : cell / std::abs(d.x);
      const float deltaRow = std::abs(d.y) < 1e-9f ? INFINITY : cell / std::abs(d.y);
      float cellEnter = enter;
      while (cellEnter <= exit && cellEnter <= best) {
        // Both corners are cell centres, so rounding cannot tip them into the wrong cell. With
        // origin 0 and cell size 2, column 3 gives 5 and 9, inside columns 2 and 4.
        const glm::vec2 blockLow = low + glm::vec2(column - 1, row - 1) * cell + 0.5f * cell;
        const glm::vec2 blockHigh = low + glm::vec2(column + 1, row + 1) * cell + 0.5f * cell;
        ForEachSmallNear(blockLow, blockHigh, layers, [&](const GridEntry& e) {
          if (queryMarks_[e.index] == queryStamp_) return;
          queryMarks_[e.index] = queryStamp_;
          consider(e.index);
        });
        // Steps over whichever boundary comes first; the distance to it is where the ray enters
        // the next cell.
        if (crossColumn < crossRow) {
          column += stepColumn;
          cellEnter = crossColumn;
          crossColumn += deltaColumn;
        } else {
          row += stepRow;
          cellEnter = crossRow;
          crossRow += deltaRow;
        }
        if (column < 0 || column >= grid_.Columns() || row < 0 || row >= grid_.Rows()) break;
      }
    }
  }
  if (!found) return std::nullopt;
  return RayHit{{bestIndex, volumes_[bestIndex].generation}, best, origin + dir * best};
}

}  // namespace engine
