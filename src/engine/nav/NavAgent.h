#pragma once
// NavAgent: moves its object over the level's navigation mesh, as one agent of the crowd
// (see Crowd for how agents steer, keep apart and stop).
//
// While the component is enabled on an active object and the level has a mesh
// (Navigation::Build), the agent walks toward its destination every frame, and the object's
// world position and facing (rotation about y) follow it. Moving the object from code (say,
// placing a fresh clone) puts the agent there. A destination set while the agent is off the
// crowd (disabled, or before the mesh exists) is kept and taken up when it joins.
//
// Template: { "type": "NavAgent", "speed": 1.2, "acceleration": 8, "angularSpeed": 720,
//             "radius": 0.05, "stoppingDistance": 0, "avoids": [8] }

#include <glm/vec3.hpp>
#include <vector>

#include "engine/nav/CrowdAgentId.h"
#include "engine/scene/Component.h"

namespace engine {

class Crowd;

class NavAgent : public Component {
 public:
  // Content fields (world units, seconds, degrees).
  float speed = 1.0f;
  float acceleration = 8.0f;
  float angularSpeed = 720.0f;
  float radius = 0.05f;
  float stoppingDistance = 0.0f;
  // Object layers of the agents this one keeps apart from; empty: every agent.
  std::vector<int> avoids;

  // Walks to the point of the mesh nearest to `target`, and ends a Stop. False when the agent
  // is not on a mesh yet (the destination is then kept for when it is).
  bool SetDestination(glm::vec3 target);
  void Stop();  // brakes to a stand and stays until the next SetDestination
  bool IsStopped() const;
  glm::vec3 velocity() const;            // world units per second
  void SetVelocity(glm::vec3 velocity);  // y is ignored
  void Warp(glm::vec3 position);         // jumps there, keeps the destination
  bool IsOnNavMesh() const;              // in the crowd of a built mesh
  bool HasDestination() const;
  glm::vec3 destination() const;  // the point on the mesh it walks to
  bool HasArrived() const;
  float RemainingDistance() const;
  void ApplyParams();  // takes up changed fields

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Navigation module.
  void JoinCrowd(Crowd& crowd);
  void LeaveCrowd() { id_ = {}; }
  // After the crowd's move: the object follows the agent, unless code moved the object since
  // the last frame; then the agent jumps to where the object now is.
  void SyncWithCrowd(Crowd& crowd);

 private:
  friend class Navigation;
  CrowdAgentId id_;
  // The local position last given to the object: any other value was set from code.
  glm::vec3 writtenLocal_{0.0f};
  glm::vec3 pending_{0.0f};
  bool hasPending_ = false;
  bool stopPending_ = false;
  int slot_ = -1;  // position in Navigation's list of agents
};

}  // namespace engine
