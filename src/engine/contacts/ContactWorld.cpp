#include "engine/contacts/ContactWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

constexpr uint32_t kInitialPairSlots = 1024;  // a power of two

uint64_t PairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(a) << 32) | b;
}

size_t HashSlot(uint64_t key, size_t slotMask) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & slotMask;
}

glm::vec3 BoxHalfSize(const glm::quat& rotation, const glm::vec3& halfExtents) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  return glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y +
         glm::abs(r[2]) * halfExtents.z;
}

}  // namespace

ContactWorld::ContactWorld(ContactSettings settings) : settings_(settings) {
  volumes_.reserve(settings_.capacity);
  smallPoints_.reserve(settings_.capacity);
  smallIndices_.reserve(settings_.capacity);
  gridEntries_.reserve(settings_.capacity);
  currentPairs_.resize(kInitialPairSlots);
  previousPairs_.resize(kInitialPairSlots);
}

// --- Volumes

VolumeId ContactWorld::Create(const VolumeDef& def) {
  assert(def.layer < 32);
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(volumes_.size());
    volumes_.emplace_back();
  }
  Volume& v = volumes_[index];
  v.alive = true;
  v.shape = def.shape;
  v.enabled = def.enabled;
  v.userData = def.userData;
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
  Volume* v = Find(id);
  if (!v) return;
  v->alive = false;
  v->enabled = false;
  v->generation = v->generation + 1 == 0 ? 1 : v->generation + 1;
  freeSlots_.push_back(id.index);
  --liveCount_;
  broadphaseDirty_ = true;
}

bool ContactWorld::IsValid(VolumeId id) const {
  return Find(id) != nullptr;
}

ContactWorld::Volume* ContactWorld::Find(VolumeId id) {
  if (id.index >= volumes_.size()) return nullptr;
  Volume& v = volumes_[id.index];
  return v.alive && v.generation == id.generation ? &v : nullptr;
}

const ContactWorld::Volume* ContactWorld::Find(VolumeId id) const {
  return const_cast<ContactWorld*>(this)->Find(id);
}

void ContactWorld::SetSphere(VolumeId id, glm::vec3 center, float radius) {
  Volume* v = Find(id);
  if (!v) return;
  assert(v->shape == VolumeShape::Sphere);
  v->center = center;
  v->boundRadius = std::max(radius, 0.0f);
  broadphaseDirty_ = true;
}

void ContactWorld::SetBox(VolumeId id, glm::vec3 center, glm::quat rotation,
                          glm::vec3 halfExtents) {
  Volume* v = Find(id);
  if (!v) return;
  assert(v->shape == VolumeShape::Box);
  v->center = center;
  v->rotation = glm::normalize(rotation);
  v->halfExtents = glm::max(halfExtents, glm::vec3(0.0f));
  v->boundRadius = glm::length(v->halfExtents);
  broadphaseDirty_ = true;
}

void ContactWorld::SetFilter(VolumeId id, uint32_t layer, uint32_t mask) {
  Volume* v = Find(id);
  if (!v) return;
  assert(layer < 32);
  v->layerBit = LayerBit(layer);
  v->mask = mask;
  broadphaseDirty_ = true;
}

void ContactWorld::SetEnabled(VolumeId id, bool enabled) {
  Volume* v = Find(id);
  if (!v || v->enabled == enabled) return;
  v->enabled = enabled;
  broadphaseDirty_ = true;
}

void ContactWorld::SetUserData(VolumeId id, uint64_t userData) {
  if (Volume* v = Find(id)) v->userData = userData;
}

VolumeShape ContactWorld::Shape(VolumeId id) const {
  const Volume* v = Find(id);
  return v ? v->shape : VolumeShape::Sphere;
}

glm::vec3 ContactWorld::Center(VolumeId id) const {
  const Volume* v = Find(id);
  return v ? v->center : glm::vec3(0.0f);
}

uint32_t ContactWorld::Layer(VolumeId id) const {
  const Volume* v = Find(id);
  return v ? static_cast<uint32_t>(std::countr_zero(v->layerBit)) : 0;
}

bool ContactWorld::IsEnabled(VolumeId id) const {
  const Volume* v = Find(id);
  return v && v->enabled;
}

uint64_t ContactWorld::UserData(VolumeId id) const {
  const Volume* v = Find(id);
  return v ? v->userData : 0;
}

// --- Exact tests

bool ContactWorld::Touch(uint32_t a, uint32_t b) const {
  const Volume& va = volumes_[a];
  const Volume& vb = volumes_[b];
  if (va.shape == VolumeShape::Sphere) return ShapeOverlapsSphere(vb, SphereOf(va));
  if (vb.shape == VolumeShape::Sphere) return ShapeOverlapsSphere(va, SphereOf(vb));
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
  smallPoints_.clear();
  smallIndices_.clear();
  largeIndices_.clear();
  maxSmallRadius_ = 0.0f;
  for (uint32_t i = 0; i < volumes_.size(); ++i) {
    const Volume& v = volumes_[i];
    if (!v.enabled) continue;
    if (v.boundRadius > settings_.largeVolumeRadius) {
      largeIndices_.push_back(i);
      continue;
    }
    smallPoints_.emplace_back(v.center.x, v.center.z);
    smallIndices_.push_back(i);
    maxSmallRadius_ = std::max(maxSmallRadius_, v.boundRadius);
  }
  // Cells as wide as the widest small volume: two that touch sit in neighbouring cells.
  grid_.Build(smallPoints_, std::max(2.0f * maxSmallRadius_, 1e-3f));
  gridEntries_.resize(smallIndices_.size());
  const std::span<const uint32_t> items = grid_.Items();
  for (size_t k = 0; k < items.size(); ++k) {
    const uint32_t index = smallIndices_[items[k]];
    const Volume& v = volumes_[index];
    gridEntries_[k] = {v.center, v.boundRadius, v.layerBit,
                       v.mask,   index,         v.shape == VolumeShape::Box ? 1u : 0u};
  }
  broadphaseDirty_ = false;
}

void ContactWorld::EnsureBroadphase() {
  if (broadphaseDirty_) RebuildBroadphase();
}

template <class F>
void ContactWorld::ForEachSmallNear(glm::vec2 low, glm::vec2 high, F&& f) const {
  if (gridEntries_.empty()) return;
  const int firstColumn = grid_.ColumnOf(low.x);
  const int lastColumn = grid_.ColumnOf(high.x);
  const int firstRow = grid_.RowOf(low.y);
  const int lastRow = grid_.RowOf(high.y);
  for (int row = firstRow; row <= lastRow; ++row) {
    const uint32_t end = grid_.RunEnd(row, lastColumn);
    for (uint32_t k = grid_.RunBegin(row, firstColumn); k < end; ++k) f(gridEntries_[k]);
  }
}

// --- Contacts

void ContactWorld::Step() {
  RebuildBroadphase();
  begins_.clear();
  touchingCount_ = 0;
  FindSmallPairs();
  FindLargePairs();
  // Begins come out in grid order; sort them into a order that does not depend on positions.
  std::sort(begins_.begin(), begins_.end(), [](const ContactBegin& a, const ContactBegin& b) {
    return PairKey(a.first.index, a.second.index) < PairKey(b.first.index, b.second.index);
  });
  std::swap(currentPairs_, previousPairs_);
  previousTouchingCount_ = touchingCount_;
  ++stepStamp_;
}

void ContactWorld::FindSmallPairs() {
  // Each entry meets the rest of its own cell and the cell to its right (one run), and the three
  // cells of the row above (a second run): every neighbouring pair is seen exactly once.
  const int columns = grid_.Columns();
  for (int row = 1; row + 1 < grid_.Rows(); ++row) {
    for (int column = 1; column + 1 < columns; ++column) {
      const int cell = grid_.CellIndex(column, row);
      const uint32_t cellEnd = grid_.CellBegin(cell + 1);
      const uint32_t sameRowEnd = grid_.CellBegin(cell + 2);
      const uint32_t nextRowBegin = grid_.RunBegin(row + 1, column - 1);
      const uint32_t nextRowEnd = grid_.RunEnd(row + 1, column + 1);
      for (uint32_t k = grid_.CellBegin(cell); k < cellEnd; ++k) {
        const GridEntry& a = gridEntries_[k];
        auto test = [&](uint32_t first, uint32_t last) {
          for (uint32_t m = first; m < last; ++m) {
            const GridEntry& b = gridEntries_[m];
            if (!(a.layerBit & b.mask) || !(b.layerBit & a.mask)) continue;
            const glm::vec3 d = a.center - b.center;
            const float reach = a.radius + b.radius;
            if (glm::dot(d, d) > reach * reach) continue;
            if ((a.isBox | b.isBox) && !Touch(a.index, b.index)) continue;
            RecordPair(a.index, b.index);
          }
        };
        test(k + 1, sameRowEnd);
        test(nextRowBegin, nextRowEnd);
      }
    }
  }
}

void ContactWorld::FindLargePairs() {
  for (size_t n = 0; n < largeIndices_.size(); ++n) {
    const uint32_t index = largeIndices_[n];
    const Volume& large = volumes_[index];
    const glm::vec3 half = large.shape == VolumeShape::Box
                               ? BoxHalfSize(large.rotation, large.halfExtents)
                               : glm::vec3(large.boundRadius);
    const glm::vec2 reach(half.x + maxSmallRadius_, half.z + maxSmallRadius_);
    const glm::vec2 center(large.center.x, large.center.z);
    ForEachSmallNear(center - reach, center + reach, [&](const GridEntry& small) {
      if (!(large.layerBit & small.mask) || !(small.layerBit & large.mask)) return;
      if (!ShapeOverlapsSphere(large, {small.center, small.radius})) return;
      if (small.isBox && !Touch(index, small.index)) return;
      RecordPair(index, small.index);
    });
    for (size_t m = n + 1; m < largeIndices_.size(); ++m) {
      const uint32_t other = largeIndices_[m];
      const Volume& b = volumes_[other];
      if (!(large.layerBit & b.mask) || !(b.layerBit & large.mask)) continue;
      const float reachBoth = large.boundRadius + b.boundRadius;
      const glm::vec3 d = large.center - b.center;
      if (glm::dot(d, d) > reachBoth * reachBoth) continue;
      if (Touch(index, other)) RecordPair(index, other);
    }
  }
}

ContactWorld::PairSlot* ContactWorld::FindSlot(std::vector<PairSlot>& table, uint32_t stamp,
                                               uint64_t key) {
  const size_t slotMask = table.size() - 1;
  for (size_t s = HashSlot(key, slotMask);; s = (s + 1) & slotMask) {
    PairSlot& slot = table[s];
    if (slot.stamp != stamp || slot.key == key) return &slot;
  }
}

void ContactWorld::RecordPair(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  if ((touchingCount_ + 1) * 2 > currentPairs_.size()) GrowPairTables();
  const uint64_t key = PairKey(a, b);
  const uint32_t generationA = volumes_[a].generation;
  const uint32_t generationB = volumes_[b].generation;
  PairSlot* slot = FindSlot(currentPairs_, stepStamp_, key);
  *slot = {key, generationA, generationB, stepStamp_};
  ++touchingCount_;

  const PairSlot* before = FindSlot(previousPairs_, stepStamp_ - 1, key);
  const bool wasTouching = before->stamp == stepStamp_ - 1 && before->key == key &&
                           before->firstGeneration == generationA &&
                           before->secondGeneration == generationB;
  if (!wasTouching) begins_.push_back({{a, generationA}, {b, generationB}});
}

void ContactWorld::GrowPairTables() {
  // Rehash this step's pairs into a table twice as large; the previous table is only read.
  std::vector<PairSlot> larger(currentPairs_.size() * 2);
  for (const PairSlot& slot : currentPairs_) {
    if (slot.stamp == stepStamp_) *FindSlot(larger, stepStamp_, slot.key) = slot;
  }
  currentPairs_.swap(larger);
}

// --- Queries

void ContactWorld::OverlapSphere(glm::vec3 center, float radius, uint32_t layers,
                                 std::vector<VolumeId>& out) {
  out.clear();
  EnsureBroadphase();
  const SphereShape sphere{center, radius};
  const glm::vec2 reach(radius + maxSmallRadius_);
  const glm::vec2 middle(center.x, center.z);
  ForEachSmallNear(middle - reach, middle + reach, [&](const GridEntry& e) {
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

std::optional<RayHit> ContactWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, uint32_t layers) {
  const float length = glm::length(direction);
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
    if (t && *t <= best && (!found || *t < best || index < bestIndex)) {
      best = *t;
      bestIndex = index;
      found = true;
    }
  };
  for (uint32_t index : largeIndices_) consider(index);

  if (!gridEntries_.empty()) {
    if (queryMarks_.size() < volumes_.size()) queryMarks_.resize(volumes_.size(), 0);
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
    const glm::vec2 d(dir.x, dir.z);
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 2; ++axis) {
      if (std::abs(d[axis]) < 1e-9f) {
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
        if (std::abs(d[axis]) < 1e-9f) return INFINITY;
        const float boundary = low[axis] + static_cast<float>(index + (step > 0 ? 1 : 0)) * cell;
        return (boundary - o[axis]) / d[axis];
      };
      float crossColumn = nextCrossing(0, column, stepColumn);
      float crossRow = nextCrossing(1, row, stepRow);
      const float deltaColumn = std::abs(d.x) < 1e-9f ? INFINITY : cell / std::abs(d.x);
      const float deltaRow = std::abs(d.y) < 1e-9f ? INFINITY : cell / std::abs(d.y);
      float cellEnter = enter;
      while (cellEnter <= exit && cellEnter <= best) {
        ForEachSmallNear(low + glm::vec2(column - 1, row - 1) * cell + glm::vec2(cell * 0.5f),
                         low + glm::vec2(column + 1, row + 1) * cell + glm::vec2(cell * 0.5f),
                         [&](const GridEntry& e) {
                           if (queryMarks_[e.index] == queryStamp_) return;
                           queryMarks_[e.index] = queryStamp_;
                           consider(e.index);
                         });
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
