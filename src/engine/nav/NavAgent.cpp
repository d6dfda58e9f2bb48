/*
 * Ties a scene object to its agent in the crowd. Most calls are forwarded under id_; while that id
 * is not valid, a destination or a stop is kept in pending_ and stopPending_. JoinCrowd creates
 * the crowd agent and replays what was kept, and SyncWithCrowd then copies the agent's position
 * and rotation to the transform.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/nav/Crowd.h"
#include "engine/nav/Navigation.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

LANEFALL_COMPONENT(NavAgent, r.Field("speed", &NavAgent::speed)
                                 .Field("acceleration", &NavAgent::acceleration)
                                 .Field("angularSpeed", &NavAgent::angularSpeed)
                                 .Field("radius", &NavAgent::radius)
                                 .Field("stoppingDistance", &NavAgent::stoppingDistance)
                                 .Field("avoids", &NavAgent::avoids));

namespace {

CrowdAgentParams ParamsOf(const NavAgent& agent) {
  CrowdAgentParams p;
  p.speed = agent.speed;
  p.acceleration = agent.acceleration;
  p.angularSpeed = agent.angularSpeed;
  p.radius = agent.radius;
  p.stoppingDistance = agent.stoppingDistance;
  const int layer = agent.object().layer();
  // Layer 8 gives bit 256. Layers outside 0 to 31 fall back to bit 0, since a 32-bit value cannot
  // be shifted that far.
  p.group = layer >= 0 && layer < 32 ? 1u << layer : 1u;
  if (!agent.avoids.empty()) {
    p.avoids = 0;
    for (int l : agent.avoids) {
      if (l >= 0 && l < 32) p.avoids |= 1u << l;
    }
  }
  return p;
}

}  // namespace

void NavAgent::OnEnable() {
  Navigation::Register(*this);
  if (Navigation::IsReady()) JoinCrowd(Navigation::crowd());
}

void NavAgent::OnDisable() {
  Navigation::crowd().RemoveAgent(id_);
  id_ = {};
  Navigation::Unregister(*this);
}

void NavAgent::OnDestroy() {
  Navigation::crowd().RemoveAgent(id_);
  id_ = {};
  Navigation::Unregister(*this);
}

void NavAgent::JoinCrowd(Crowd& crowd) {
  const Transform& t = transform();
  const glm::vec3 forward = t.Forward();
  // Yaw is measured from +z toward +x: a forward of (1, 0, 0) gives 90 degrees.
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  id_ = crowd.AddAgent(t.position(), ParamsOf(*this), yaw);
  writtenLocal_ = t.localPosition();
  if (hasPending_) {
    crowd.SetDestination(id_, pending_);
    hasPending_ = false;
  }
  // Replayed after the destination, because setting a destination ends a stop.
  if (stopPending_) {
    crowd.Stop(id_);
    stopPending_ = false;
  }
}

void NavAgent::SyncWithCrowd(Crowd& crowd) {
  Transform& t = transform();
  // Compared in local space, so a moving parent does not pass for a move from code.
  if (t.localPosition() != writtenLocal_) crowd.Warp(id_, t.position());
  t.SetPositionAndRotation(crowd.Position(id_), crowd.Rotation(id_));
  // Read back from the transform, so that the exact comparison next time sees the value as stored.
  writtenLocal_ = t.localPosition();
}

bool NavAgent::SetDestination(glm::vec3 target) {
  if (IsOnNavMesh()) {
    stopPending_ = false;
    return Navigation::crowd().SetDestination(id_, target);
  }
  pending_ = target;
  hasPending_ = true;
  stopPending_ = false;
  return false;
}

void NavAgent::Stop() {
  if (IsOnNavMesh()) {
    Navigation::crowd().Stop(id_);
  } else {
    stopPending_ = true;
  }
}

bool NavAgent::IsStopped() const {
  return IsOnNavMesh() ? Navigation::crowd().IsStopped(id_) : stopPending_;
}

glm::vec3 NavAgent::velocity() const {
  return Navigation::crowd().Velocity(id_);
}

void NavAgent::SetVelocity(glm::vec3 velocity) {
  Navigation::crowd().SetVelocity(id_, velocity);
}

void NavAgent::Warp(glm::vec3 position) {
  transform().SetPosition(position);
  // Off the crowd, moving the object is enough: JoinCrowd starts from the transform's position.
  if (!IsOnNavMesh()) return;
  Navigation::crowd().Warp(id_, position);
  // The crowd may place the agent elsewhere than asked, so the object takes its position from
  // there.
  transform().SetPosition(Navigation::crowd().Position(id_));
  writtenLocal_ = transform().localPosition();
}

bool NavAgent::IsOnNavMesh() const {
  return Navigation::crowd().IsValid(id_);
}

bool NavAgent::HasDestination() const {
  return IsOnNavMesh() ? Navigation::crowd().HasDestination(id_) : hasPending_;
}

glm::vec3 NavAgent::destination() const {
  return IsOnNavMesh() ? Navigation::crowd().Destination(id_) : pending_;
}

bool NavAgent::HasArrived() const {
  return Navigation::crowd().HasArrived(id_);
}

float NavAgent::RemainingDistance() const {
  return Navigation::crowd().RemainingDistance(id_);
}

// ParamsOf copies the fields on joining; later changes reach the crowd through this call.
void NavAgent::ApplyParams() {
  Navigation::crowd().SetParams(id_, ParamsOf(*this));
}

}  // namespace engine
