#include "engine/nav/Crowd.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Check.h"
#include "engine/core/Prefetch.h"

namespace engine {
namespace {

constexpr float kPersonalSpace = 1.15f;    // neighbours push within this many radius sums
constexpr float kArriveTolerance = 0.02f;  // world units: "at" the destination
constexpr float kTouchSlack = 1.05f;       // touching, for stopping next to a stopped agent
constexpr float kPi = 3.14159265358979f;
// Candidates an agent looks at per frame: enough for its nearest few in the thickest crowd.
constexpr int kMaxScanned = 16;

// A fixed direction for two agents on the very same spot, opposite for each of them.
glm::vec2 SplitDirection(uint32_t self, uint32_t other) {
  const uint32_t low = std::min(self, other);
  const uint32_t high = std::max(self, other);
  uint32_t h = low * 73856093u ^ high * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  const float angle = static_cast<float>(h % 62832u) * 1e-4f;
  const glm::vec2 u(std::cos(angle), std::sin(angle));
  return self == low ? u : -u;
}

float WrapAngle(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

// --- Set-up

void Crowd::Init(const NavMesh& mesh, CrowdSettings settings) {
  Clear();
  settings_ = settings;
  mesh_ = &mesh;
  grid_.Build(mesh, settings.cellSize);
  const size_t n = settings.capacity;
  for (auto* v : {&position_, &velocity_, &desired_, &correction_, &destination_, &points_}) {
    v->reserve(n);
  }
  height_.reserve(n);
  yaw_.reserve(n);
  movers_.reserve(n);
  params_.reserve(n);
  field_.reserve(n);
  flags_.reserve(n);
  generation_.reserve(n);
  agentOfPoint_.reserve(n);
  sortedAgents_.reserve(n);
  candidates_.reserve(n);
  sortedFlags_.reserve(n);
  sortedFields_.reserve(n);
  neighbourCount_.reserve(n);
  neighbourStride_ = std::clamp(settings.maxNeighbours, 1, kMaxNeighbourSlots);
  neighbourIds_.reserve(n * static_cast<size_t>(neighbourStride_));
  fields_.reserve(settings.maxDestinations);
}

void Crowd::Clear() {
  mesh_ = nullptr;
  grid_ = NavGrid();
  fields_.clear();
  for (auto* v : {&position_, &velocity_, &desired_, &correction_, &destination_, &points_}) {
    v->clear();
  }
  height_.clear();
  yaw_.clear();
  params_.clear();
  field_.clear();
  flags_.clear();
  generation_.clear();
  freeSlots_.clear();
  agentOfPoint_.clear();
  sortedAgents_.clear();
  candidates_.clear();
  movers_.clear();
  sortedFlags_.clear();
  sortedFields_.clear();
  neighbourCount_.clear();
  neighbourIds_.clear();
  liveCount_ = 0;
}

// --- Agents

uint32_t Crowd::Slot(CrowdAgentId id) const {
  if (id.index >= flags_.size() || !(flags_[id.index] & kAlive)) return kInvalid;
  return generation_[id.index] == id.generation ? id.index : kInvalid;
}

void Crowd::Prefetch(CrowdAgentId id) const {
  if (id.index >= flags_.size()) return;
  engine::Prefetch(&flags_[id.index]);
  engine::Prefetch(&generation_[id.index]);
  engine::Prefetch(&position_[id.index]);
  engine::Prefetch(&height_[id.index]);
  engine::Prefetch(&yaw_[id.index]);
}

uint32_t Crowd::Use(CrowdAgentId id) const {
  const uint32_t i = Slot(id);
  LANEFALL_CHECK(i != kInvalid || id.IsNull(), "a stale crowd agent id was used");
  return i;
}

bool Crowd::IsValid(CrowdAgentId id) const {
  return Slot(id) != kInvalid;
}

glm::vec2 Crowd::SnapToWalkable(glm::vec3 point) const {
  glm::vec3 onMesh = point;
  if (mesh_) {
    if (std::optional<glm::vec3> nearest = mesh_->NearestPoint(point)) onMesh = *nearest;
  }
  return grid_.ClampToWalkable(glm::vec2(onMesh.x, onMesh.z));
}

CrowdAgentId Crowd::AddAgent(glm::vec3 position, const CrowdAgentParams& params, float yawDegrees) {
  if (!IsReady()) return {};
  uint32_t i;
  if (!freeSlots_.empty()) {
    i = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    i = static_cast<uint32_t>(flags_.size());
    position_.emplace_back();
    height_.emplace_back();
    velocity_.emplace_back();
    yaw_.emplace_back();
    params_.emplace_back();
    destination_.emplace_back();
    field_.emplace_back(-1);
    flags_.emplace_back(0);
    generation_.emplace_back(1);
  }
  position_[i] = SnapToWalkable(position);
  height_[i] = grid_.Height(grid_.NearestWalkable(grid_.CellAt(position_[i])));
  velocity_[i] = glm::vec2(0.0f);
  yaw_[i] = glm::radians(yawDegrees);
  params_[i] = params;
  field_[i] = -1;
  flags_[i] = kAlive;
  maxRadius_ = std::max(maxRadius_, params.radius);
  ++liveCount_;
  return {i, generation_[i]};
}

void Crowd::RemoveAgent(CrowdAgentId id) {
  const uint32_t i = Use(id);
  if (i == kInvalid) return;
  ReleaseField(i);
  flags_[i] = 0;
  generation_[i] = generation_[i] + 1 == 0 ? 1 : generation_[i] + 1;
  freeSlots_.push_back(i);
  --liveCount_;
}

void Crowd::SetParams(CrowdAgentId id, const CrowdAgentParams& params) {
  const uint32_t i = Use(id);
  if (i == kInvalid) return;
  params_[i] = params;
  maxRadius_ = std::max(maxRadius_, params.radius);
}

CrowdAgentParams Crowd::Params(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  return i == kInvalid ? CrowdAgentParams{} : params_[i];
}

// --- Destinations

int Crowd::FieldFor(glm::vec2 goal) {
  // Goals within a cell of each other share a field.
  const int cell = grid_.CellAt(goal);
  for (size_t k = 0; k < fields_.size(); ++k) {
    const glm::vec3 fieldGoal = fields_[k].flow->Goal();
    if (glm::distance(glm::vec2(fieldGoal.x, fieldGoal.z), goal) <= grid_.CellSize()) {
      fields_[k].lastUse = ++fieldClock_;
      return static_cast<int>(k);
    }
  }
  size_t slot = fields_.size();
  if (fields_.size() >= settings_.maxDestinations) {
    // Reuse the least recently used field that nobody walks on.
    for (size_t k = 0; k < fields_.size(); ++k) {
      if (fields_[k].users == 0 &&
          (slot == fields_.size() || fields_[k].lastUse < fields_[slot].lastUse)) {
        slot = k;
      }
    }
  }
  if (slot == fields_.size()) fields_.push_back({std::make_unique<FlowField>(), 0, 0});
  Field& field = fields_[slot];
  field.flow->Build(grid_, glm::vec3(goal.x, grid_.Height(cell), goal.y));
  field.lastUse = ++fieldClock_;
  return static_cast<int>(slot);
}

void Crowd::ReleaseField(uint32_t agent) {
  if (field_[agent] >= 0) --fields_[static_cast<size_t>(field_[agent])].users;
  field_[agent] = -1;
}

void Crowd::PrepareDestination(glm::vec3 target) {
  if (IsReady()) FieldFor(SnapToWalkable(target));
}

bool Crowd::SetDestination(CrowdAgentId id, glm::vec3 target) {
  const uint32_t i = Use(id);
  if (i == kInvalid || !IsReady()) return false;
  const glm::vec2 goal = SnapToWalkable(target);
  const int field = FieldFor(goal);
  ReleaseField(i);
  field_[i] = static_cast<int16_t>(field);
  ++fields_[static_cast<size_t>(field)].users;
  destination_[i] = goal;
  flags_[i] = static_cast<uint8_t>((flags_[i] | kHasDestination) & ~(kArrived | kStopped));
  return true;
}

void Crowd::ClearDestination(CrowdAgentId id) {
  const uint32_t i = Use(id);
  if (i == kInvalid) return;
  ReleaseField(i);
  flags_[i] = static_cast<uint8_t>(flags_[i] & ~(kHasDestination | kArrived));
}

void Crowd::Stop(CrowdAgentId id) {
  const uint32_t i = Use(id);
  if (i != kInvalid) flags_[i] |= kStopped;
}

bool Crowd::IsStopped(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  return i != kInvalid && (flags_[i] & kStopped);
}

bool Crowd::HasDestination(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  return i != kInvalid && (flags_[i] & kHasDestination);
}

glm::vec3 Crowd::Destination(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  if (i == kInvalid) return glm::vec3(0.0f);
  const glm::vec2 d = destination_[i];
  return {d.x, grid_.Height(grid_.NearestWalkable(grid_.CellAt(d))), d.y};
}

bool Crowd::HasArrived(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  return i != kInvalid && (flags_[i] & kArrived);
}

float Crowd::RemainingDistance(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  if (i == kInvalid || !(flags_[i] & kHasDestination)) return 0.0f;
  return glm::distance(destination_[i], position_[i]);
}

// --- Pose

glm::vec3 Crowd::Position(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  if (i == kInvalid) return glm::vec3(0.0f);
  return {position_[i].x, height_[i], position_[i].y};
}

glm::quat Crowd::Rotation(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  if (i == kInvalid) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(yaw_[i], glm::vec3(0, 1, 0));
}

glm::vec3 Crowd::Velocity(CrowdAgentId id) const {
  const uint32_t i = Use(id);
  if (i == kInvalid) return glm::vec3(0.0f);
  return {velocity_[i].x, 0.0f, velocity_[i].y};
}

void Crowd::SetVelocity(CrowdAgentId id, glm::vec3 velocity) {
  const uint32_t i = Use(id);
  if (i != kInvalid) velocity_[i] = glm::vec2(velocity.x, velocity.z);
}

void Crowd::Warp(CrowdAgentId id, glm::vec3 position) {
  const uint32_t i = Use(id);
  if (i == kInvalid) return;
  position_[i] = SnapToWalkable(position);
  height_[i] = grid_.Height(grid_.NearestWalkable(grid_.CellAt(position_[i])));
  velocity_[i] = glm::vec2(0.0f);
  flags_[i] = static_cast<uint8_t>(flags_[i] & ~kArrived);
}

// --- The frame

void Crowd::Update(float dt) {
  if (!IsReady() || dt <= 0.0f || liveCount_ == 0) return;
  BuildNeighbourGrid();
  Steer(dt);
  Integrate(dt);
  ResolveOverlaps();
  Turn(dt);
}

uint32_t Crowd::NeighbourLinks() const {
  uint32_t links = 0;
  for (const uint8_t count : neighbourCount_) links += count;
  return links;
}

void Crowd::BuildNeighbourGrid() {
  points_.clear();
  agentOfPoint_.clear();
  for (uint32_t i = 0; i < flags_.size(); ++i) {
    if (!(flags_[i] & kAlive)) continue;
    points_.push_back(position_[i]);
    agentOfPoint_.push_back(i);
  }
  // Cells of half the widest reach: the 21 cells GatherNeighbours looks in then hold about
  // half as many candidates as 3x3 cells of the whole reach, and cover as much of it.
  neighbours_.Build(points_, maxRadius_ * kPersonalSpace);
  // Grid-ordered copies of what the passes read: the candidates of one run of cells then sit
  // side by side in memory, and each agent's own data is read once here, in one loop whose
  // loads overlap, instead of at random by every pass.
  const std::span<const uint32_t> items = neighbours_.Items();
  const size_t count = items.size();
  sortedAgents_.resize(count);
  candidates_.resize(count);
  movers_.resize(count);
  sortedFlags_.resize(count);
  sortedFields_.resize(count);
  desired_.resize(count);
  correction_.resize(count);
  neighbourCount_.resize(count);
  neighbourIds_.resize(count * static_cast<size_t>(neighbourStride_));
  for (size_t k = 0; k < count; ++k) {
    if (k + kPrefetchAhead < count) {
      const uint32_t ahead = agentOfPoint_[items[k + kPrefetchAhead]];
      engine::Prefetch(&params_[ahead]);
      engine::Prefetch(&destination_[ahead]);
      engine::Prefetch(&position_[ahead]);
    }
    const uint32_t agent = agentOfPoint_[items[k]];
    const CrowdAgentParams& p = params_[agent];
    sortedAgents_[k] = agent;
    candidates_[k] = {position_[agent], p.radius, p.group};
    movers_[k] = {destination_[agent], p.speed, p.acceleration, p.stoppingDistance, p.avoids};
    sortedFlags_[k] = flags_[agent];
    sortedFields_[k] = field_[agent];
  }
}

// Lists the grid places of the agents within personal space of the agent at place `k`: at
// most maxNeighbours of them, out of at most kMaxScanned looked at, so a packed crowd costs no
// more per agent than a loose one. It looks in the 5x5 cells around the agent without the
// corners (those lie almost wholly beyond the reach), the nearest rows first. Returns how many
// it listed.
int Crowd::GatherNeighbours(uint32_t k) {
  struct RowSpan {
    int row;
    int halfWidth;
  };
  static constexpr RowSpan kSpans[] = {{0, 2}, {-1, 2}, {1, 2}, {-2, 1}, {2, 1}};
  const glm::vec2 pos = candidates_[k].position;
  const int column = neighbours_.ColumnOf(pos.x);
  const int row = neighbours_.RowOf(pos.y);
  const float radius = candidates_[k].radius;
  const uint32_t avoids = movers_[k].avoids;
  uint32_t* list = &neighbourIds_[static_cast<size_t>(k) * neighbourStride_];
  const int limit = neighbourStride_;
  int count = 0;
  int scanned = 0;
  for (const RowSpan& span : kSpans) {
    const int r = row + span.row;
    if (r < 0 || r >= neighbours_.Rows()) continue;
    const int first = std::max(column - span.halfWidth, 0);
    const int last = std::min(column + span.halfWidth, neighbours_.Columns() - 1);
    const uint32_t end = neighbours_.RunEnd(r, last);
    for (uint32_t m = neighbours_.RunBegin(r, first); m < end; ++m) {
      const Candidate& c = candidates_[m];
      const glm::vec2 d = pos - c.position;
      const float reach = (radius + c.radius) * kPersonalSpace;
      const bool other = m != k;  // the agent itself does not count as looked at
      // No branch on whether a candidate is taken: in a crowd that is as good as a coin toss.
      // The slot is written either way and kept only when the count moves past it. The list
      // has one slot per neighbour kept, so the write past a full list is never made: the
      // check below stops first.
      list[count] = m;
      count +=
          static_cast<int>(other & (glm::dot(d, d) < reach * reach) & ((c.group & avoids) != 0));
      scanned += static_cast<int>(other);
      if (count == limit || scanned == kMaxScanned) {
        neighbourCount_[k] = static_cast<uint8_t>(count);
        return count;
      }
    }
  }
  neighbourCount_[k] = static_cast<uint8_t>(count);
  return count;
}

// Steering, moving and the overlap pass visit the agents in the neighbour grid's order (every
// live agent, by cell): neighbours in the same cells come one after another, so what they read
// (candidates, the walkable grid around them) is still in the cache. Each agent's result
// depends only on the frame's copies, never on an agent handled before it, so the order
// changes nothing but the speed.
void Crowd::Steer(float /*dt*/) {
  for (uint32_t k = 0; k < sortedAgents_.size(); ++k) {
    const uint8_t flags = sortedFlags_[k];
    if (flags & kStopped) {
      desired_[k] = glm::vec2(0.0f);
      neighbourCount_[k] = 0;
      continue;
    }
    const uint32_t self = sortedAgents_[k];
    const Mover& p = movers_[k];
    const float radius = candidates_[k].radius;
    const glm::vec2 pos = candidates_[k].position;
    const int16_t fieldIndex = sortedFields_[k];
    glm::vec2 want(0.0f);
    const bool walking = (flags & kHasDestination) && !(flags & kArrived);
    if (walking) {
      const float remaining = glm::distance(p.destination, pos);
      const float stop = std::max(p.stoppingDistance, kArriveTolerance);
      if (remaining <= stop) {
        flags_[self] |= kArrived;
      } else {
        const FlowField& field = *fields_[static_cast<size_t>(fieldIndex)].flow;
        std::optional<glm::vec2> waypoint = field.WaypointFrom(grid_, pos);
        if (waypoint && *waypoint == glm::vec2(field.Goal().x, field.Goal().z)) {
          waypoint = p.destination;
        }
        const glm::vec2 toWaypoint = waypoint ? *waypoint - pos : glm::vec2(0.0f);
        const float length = glm::length(toWaypoint);
        if (length > 1e-6f) {
          // Brake in time to stand still at the stopping distance.
          const float braking = std::sqrt(2.0f * p.acceleration * (remaining - stop));
          want = toWaypoint / length * std::min(p.speed, braking);
        }
      }
    }
    glm::vec2 push(0.0f);
    const int count = GatherNeighbours(k);
    const uint32_t* list = &neighbourIds_[static_cast<size_t>(k) * neighbourStride_];
    for (int n = 0; n < count; ++n) {
      const uint32_t slot = list[n];
      const glm::vec2 d = pos - candidates_[slot].position;
      const float reach = (radius + candidates_[slot].radius) * kPersonalSpace;
      // Away from the neighbour, the harder the closer: (reach - length) / reach.
      const float length = std::sqrt(glm::dot(d, d));
      if (length > 1e-5f) {
        push += d * ((reach - length) / (reach * length));
      } else {
        push += SplitDirection(self, sortedAgents_[slot]);
      }
      if (walking && sortedFields_[slot] == fieldIndex && (sortedFlags_[slot] & kArrived) &&
          length < reach * (kTouchSlack / kPersonalSpace)) {
        flags_[self] |= kArrived;  // touching one that stopped at the same goal
        want = glm::vec2(0.0f);
      }
    }
    glm::vec2 desired = want + push * (p.speed * settings_.separationWeight);
    const float speed = glm::length(desired);
    if (speed > p.speed) desired *= p.speed / speed;
    desired_[k] = desired;
  }
}

glm::vec2 Crowd::MoveWithinWalls(glm::vec2 from, glm::vec2 delta) const {
  const glm::vec2 to = from + delta;
  if (grid_.IsWalkableAt(to)) return to;
  // Slide along the wall: keep whichever axis of the move stays on walkable cells.
  const glm::vec2 alongX(to.x, from.y);
  const glm::vec2 alongZ(from.x, to.y);
  const bool xOpen = grid_.IsWalkableAt(alongX);
  const bool zOpen = grid_.IsWalkableAt(alongZ);
  if (xOpen && zOpen) return std::abs(delta.x) >= std::abs(delta.y) ? alongX : alongZ;
  if (xOpen) return alongX;
  if (zOpen) return alongZ;
  return grid_.IsWalkableAt(from) ? from : grid_.ClampToWalkable(from);
}

void Crowd::Integrate(float dt) {
  for (uint32_t k = 0; k < sortedAgents_.size(); ++k) {
    const uint32_t self = sortedAgents_[k];
    glm::vec2& velocity = velocity_[self];
    glm::vec2 change = desired_[k] - velocity;
    const float length = glm::length(change);
    const float limit = movers_[k].acceleration * dt;
    if (length > limit) change *= limit / length;
    velocity += change;
    if (glm::dot(velocity, velocity) < 1e-10f) {
      velocity = glm::vec2(0.0f);
      continue;
    }
    // The neighbour copy follows the move, for the overlap pass.
    glm::vec2& position = candidates_[k].position;
    const glm::vec2 before = position;
    position = MoveWithinWalls(before, velocity * dt);
    position_[self] = position;
    velocity = (position - before) / dt;  // what a wall let through
  }
}

void Crowd::ResolveOverlaps() {
  for (uint32_t k = 0; k < sortedAgents_.size(); ++k) {
    correction_[k] = glm::vec2(0.0f);
    if (sortedFlags_[k] & kStopped) continue;
    const float radius = candidates_[k].radius;
    const glm::vec2 pos = candidates_[k].position;
    glm::vec2 correction(0.0f);
    // The neighbours found while steering, at their new positions.
    const uint32_t* list = &neighbourIds_[static_cast<size_t>(k) * neighbourStride_];
    for (int n = 0; n < neighbourCount_[k]; ++n) {
      const uint32_t slot = list[n];
      const glm::vec2 d = pos - candidates_[slot].position;
      const float reach = radius + candidates_[slot].radius;
      const float length2 = glm::dot(d, d);
      if (length2 >= reach * reach) continue;
      const float length = std::sqrt(length2);
      // A stopped neighbour does not give way, so this agent takes the whole overlap.
      const float share = (sortedFlags_[slot] & kStopped) ? 1.0f : 0.5f;
      if (length > 1e-5f) {
        correction += d * ((reach - length) * share / length);
      } else {
        correction += SplitDirection(sortedAgents_[k], sortedAgents_[slot]) * (reach * share);
      }
    }
    const float length = glm::length(correction);
    if (length > radius) correction *= radius / length;
    correction_[k] = correction;
  }
  for (uint32_t k = 0; k < sortedAgents_.size(); ++k) {
    const uint32_t self = sortedAgents_[k];
    glm::vec2 position = candidates_[k].position;
    if (correction_[k] != glm::vec2(0.0f)) {
      position = MoveWithinWalls(position, correction_[k]);
      position_[self] = position;
    }
    height_[self] = grid_.Height(grid_.NearestWalkable(grid_.CellAt(position)));
  }
}

void Crowd::Turn(float dt) {
  for (uint32_t self = 0; self < flags_.size(); ++self) {
    if (!(flags_[self] & kAlive)) continue;
    const glm::vec2 v = velocity_[self];
    if (glm::dot(v, v) < 1e-6f) continue;
    const float target = std::atan2(v.x, v.y);
    const float turn = WrapAngle(target - yaw_[self]);
    const float limit = glm::radians(params_[self].angularSpeed) * dt;
    yaw_[self] = WrapAngle(yaw_[self] + std::clamp(turn, -limit, limit));
  }
}

}  // namespace engine
