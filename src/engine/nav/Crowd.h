#pragma once
// Crowd: every navigation agent of a level, moved together once per frame.
//
// Agents head for a few shared destinations (a few goals the agents walk to). Each destination gets
// one FlowField over the level's NavGrid, built the first time an agent asks for it and reused by
// every agent that walks there. Each frame, in this order:
//   1. agents are sorted into a UniformGrid by position (the neighbour search);
//   2. each agent steers: toward its flow field's waypoint at its speed (braking to stop at its
//      stopping distance), plus a push away from the neighbours it overlaps;
//   3. velocities change by at most the acceleration;
//   4. agents move, sliding along the edges of the walkable grid, never off it;
//   5. overlaps left over are pushed apart once more, within the walkable grid;
//   6. facings turn toward the velocity by at most the angular speed.
// An agent that reaches its destination, or touches an agent that has stopped at the same
// destination, stops there: a crowd gathers around the point instead of piling onto it.
// Agent data lives in contiguous arrays sized by Init; Update allocates nothing.
// Units: world units, seconds, degrees for angular speed.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/contacts/UniformGrid.h"
#include "engine/nav/CrowdAgentId.h"
#include "engine/nav/FlowField.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct CrowdAgentParams {
  float speed = 1.0f;             // world units per second
  float acceleration = 8.0f;      // world units per second squared
  float angularSpeed = 720.0f;    // degrees per second that the facing turns
  float radius = 0.05f;           // neighbours keep twice this between centres
  float stoppingDistance = 0.0f;  // stops this close to the destination
  // Avoidance: the agent keeps apart from neighbours whose group bit is in `avoids`. Two sides
  // that must run into each other (and touch) leave each other's group out.
  uint32_t group = 1;
  uint32_t avoids = 0xffffffffu;
};

struct CrowdSettings {
  float cellSize = 0.05f;         // world units: the walkable grid and the flow fields
  uint32_t capacity = 1024;       // agents the arrays hold before they grow
  uint32_t maxDestinations = 16;  // flow fields kept; unused ones are dropped beyond this
  float separationWeight = 2.0f;  // strength of the push away from overlapping neighbours
  int maxNeighbours = 6;          // neighbours an agent keeps apart from per frame (1 to 16)
};

class Crowd {
 public:
  // Samples the mesh into the walkable grid and sizes the arrays. Removes every agent.
  void Init(const NavMesh& mesh, CrowdSettings settings = {});
  void Clear();  // no mesh, no agents
  bool IsReady() const { return !grid_.IsEmpty(); }
  const NavGrid& Grid() const { return grid_; }

  // --- Agents
  // Places an agent at the walkable point nearest to `position`, facing `yawDegrees` (0 looks
  // along +z). Returns the null id when the crowd has no mesh.
  CrowdAgentId AddAgent(glm::vec3 position, const CrowdAgentParams& params, float yawDegrees = 0);
  void RemoveAgent(CrowdAgentId id);
  // Whether `id` names a live agent. The calls below take live or null ids: a stale id is a
  // mistake that debug and sanitizer builds stop at (Check.h); release builds ignore it.
  bool IsValid(CrowdAgentId id) const;
  void Prefetch(CrowdAgentId id) const;  // a loop over agents reaches this one soon
  uint32_t AgentCount() const { return liveCount_; }
  void SetParams(CrowdAgentId id, const CrowdAgentParams& params);
  CrowdAgentParams Params(CrowdAgentId id) const;

  // --- Movement
  // Walks to the walkable point nearest to `target` and clears a Stop. False when the crowd
  // has no mesh or the id is invalid.
  bool SetDestination(CrowdAgentId id, glm::vec3 target);
  void ClearDestination(CrowdAgentId id);  // stands where it is
  // Halts: the agent brakes to a stand and is not pushed by others until SetDestination.
  void Stop(CrowdAgentId id);
  bool IsStopped(CrowdAgentId id) const;
  bool HasDestination(CrowdAgentId id) const;
  glm::vec3 Destination(CrowdAgentId id) const;  // the snapped point
  bool HasArrived(CrowdAgentId id) const;
  float RemainingDistance(CrowdAgentId id) const;  // straight-line, world units

  glm::vec3 Position(CrowdAgentId id) const;
  glm::quat Rotation(CrowdAgentId id) const;  // about y only
  glm::vec3 Velocity(CrowdAgentId id) const;
  void SetVelocity(CrowdAgentId id, glm::vec3 velocity);  // y ignored
  void Warp(CrowdAgentId id, glm::vec3 position);         // moves at once, keeps the destination

  // Builds the flow field of a destination ahead of its first use.
  void PrepareDestination(glm::vec3 target);
  int FlowFieldCount() const { return static_cast<int>(fields_.size()); }

  // Moves every agent by `dt` seconds.
  void Update(float dt);
  // Neighbours listed over all agents in the last Update (each agent keeps apart from at most
  // maxNeighbours): how crowded the crowd is, for measurements.
  uint32_t NeighbourLinks() const;

 private:
  enum Flags : uint8_t {
    kAlive = 1,
    kHasDestination = 2,
    kArrived = 4,
    kStopped = 8,
  };
  struct Field {
    std::unique_ptr<FlowField> flow;
    uint32_t users = 0;
    uint64_t lastUse = 0;
  };

  uint32_t Slot(CrowdAgentId id) const;  // kInvalid when stale
  // Slot for an id the caller holds as live: a stale id is a mistake (Check.h); null passes.
  uint32_t Use(CrowdAgentId id) const;
  glm::vec2 SnapToWalkable(glm::vec3 point) const;
  int FieldFor(glm::vec2 goal);
  void ReleaseField(uint32_t agent);
  glm::vec2 MoveWithinWalls(glm::vec2 from, glm::vec2 delta) const;
  void BuildNeighbourGrid();
  int GatherNeighbours(uint32_t k);
  void Steer(float dt);
  void Integrate(float dt);
  void ResolveOverlaps();
  void Turn(float dt);

  static constexpr uint32_t kInvalid = 0xffffffffu;

  CrowdSettings settings_;
  NavMesh const* mesh_ = nullptr;
  NavGrid grid_;
  std::vector<Field> fields_;
  uint64_t fieldClock_ = 0;

  // Agent arrays, one entry per slot.
  std::vector<glm::vec2> position_;
  std::vector<float> height_;
  std::vector<glm::vec2> velocity_;
  std::vector<float> yaw_;  // radians, 0 along +z, positive toward +x
  std::vector<CrowdAgentParams> params_;
  std::vector<glm::vec2> destination_;
  std::vector<int16_t> field_;  // index into fields_, -1 without destination
  std::vector<uint8_t> flags_;
  std::vector<uint32_t> generation_;
  std::vector<uint32_t> freeSlots_;
  uint32_t liveCount_ = 0;
  float maxRadius_ = 0.05f;

  // The frame's working set, rebuilt every Update in the neighbour grid's order (index k is an
  // agent's place in that order). The passes walk these front to back, so a crowd of thousands
  // streams a few small arrays instead of reaching into every per-slot array at random.
  UniformGrid neighbours_;
  std::vector<glm::vec2> points_;
  std::vector<uint32_t> agentOfPoint_;
  std::vector<uint32_t> sortedAgents_;  // k -> agent slot
  // What the neighbour search reads of each, side by side: one load per candidate looked at.
  struct Candidate {
    glm::vec2 position;  // when the grid was built, then after the move
    float radius;
    uint32_t group;
  };
  std::vector<Candidate> candidates_;
  // What steering and moving read of an agent itself.
  struct Mover {
    glm::vec2 destination;
    float speed;
    float acceleration;
    float stoppingDistance;
    uint32_t avoids;
  };
  std::vector<Mover> movers_;
  std::vector<uint8_t> sortedFlags_;  // as the frame began: what neighbours see
  std::vector<int16_t> sortedFields_;
  std::vector<glm::vec2> desired_;     // steering's wish, for the move
  std::vector<glm::vec2> correction_;  // the overlap pass's push
  static constexpr int kMaxNeighbourSlots = 16;
  int neighbourStride_ = 6;             // list slots per agent: maxNeighbours, at most 16
  std::vector<uint32_t> neighbourIds_;  // places in grid order, neighbourStride_ per agent
  std::vector<uint8_t> neighbourCount_;
};

}  // namespace engine
