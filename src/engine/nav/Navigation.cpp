/*
 * Keeps one mesh, one crowd and a list of registered agents in a state created on first use. Build
 * collects boxes from the scene, replaces the mesh and moves the listed agents into a fresh crowd.
 * Update then steps that crowd and lets its agents sync with it. Agents registered before there is
 * a mesh wait in the list until a Build succeeds.
 */
#include "engine/nav/Navigation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct State {
  NavMesh mesh;
  Crowd crowd;
  std::vector<NavAgent*> agents;  // enabled agents, on the crowd or waiting for a mesh
};

// The first call also hooks Update and Clear into the engine; the static flag keeps later calls
// from attaching them again.
State& S() {
  static State state;
  static const bool hooked = [] {
    Engine::Get().Attach(FrameSystem::Navigation, [] { Navigation::Update(Time::deltaTime()); });
    Engine::Get().AddResetListener([] { Navigation::Clear(); });
    return true;
  }();
  (void)hooked;
  return state;
}

}  // namespace

bool Navigation::Build(SceneObject& root, const NavBuildSettings& settings,
                       const CrowdSettings& crowdSettings) {
  State& s = S();
  NavMeshBuilder builder(settings);
  for (const NavWalkable* w : root.GetComponentsInChildren<NavWalkable>()) {
    if (w->enabled()) builder.AddWalkableBox(w->WorldBox());
  }
  for (const NavObstacle* o : root.GetComponentsInChildren<NavObstacle>()) {
    if (o->enabled()) builder.AddObstacle(o->WorldBox());
  }
  // This only warns: the old mesh and crowd are still dropped below.
  if (builder.TriangleCount() == 0) {
    Log::Warning("Navigation: nothing under \"" + root.name() +
                 "\" is marked walkable (add a NavWalkable to the ground)");
  }
  // Agents leave while their old crowd still exists. They stay listed, so they can join the new
  // one, or wait if the build fails.
  for (NavAgent* a : s.agents) a->LeaveCrowd();
  s.crowd.Clear();
  s.mesh = builder.Build();
  if (!s.mesh.IsValid()) return false;
  CrowdSettings sized = crowdSettings;
  // Room for every listed agent: a capacity of 100 with 150 agents becomes 150.
  sized.capacity = std::max<uint32_t>(sized.capacity, static_cast<uint32_t>(s.agents.size()));
  s.crowd.Init(s.mesh, sized);
  for (NavAgent* a : s.agents) a->JoinCrowd(s.crowd);
  return true;
}

void Navigation::Clear() {
  State& s = S();
  for (NavAgent* a : s.agents) a->LeaveCrowd();
  s.crowd.Clear();
  s.mesh = NavMesh();
}

bool Navigation::IsReady() {
  return S().crowd.IsReady();
}
const NavMesh& Navigation::Mesh() {
  return S().mesh;
}
Crowd& Navigation::crowd() {
  return S().crowd;
}
int Navigation::AgentCount() {
  return static_cast<int>(S().agents.size());
}

std::optional<glm::vec3> Navigation::NearestPoint(glm::vec3 point) {
  return S().mesh.NearestPoint(point);
}

void Navigation::PrepareDestination(glm::vec3 point) {
  S().crowd.PrepareDestination(point);
}

std::vector<glm::vec3> Navigation::FindPath(glm::vec3 from, glm::vec3 to) {
  return S().mesh.FindPath(from, to);
}

void Navigation::Register(NavAgent& agent) {
  auto& agents = S().agents;
  if (agent.slot_ >= 0) return;
  agent.slot_ = static_cast<int>(agents.size());
  agents.push_back(&agent);
}

// Removes in constant time by moving the last agent into the gap: taking A out of A, B, C leaves
// C, B. The slot is reset last because, when the agent is itself the last one, the line before
// writes its old slot back.
void Navigation::Unregister(NavAgent& agent) {
  auto& agents = S().agents;
  const int slot = agent.slot_;
  if (slot < 0) return;
  agents[slot] = agents.back();
  agents[slot]->slot_ = slot;
  agents.pop_back();
  agent.slot_ = -1;
}

void Navigation::Update(float dt) {
  State& s = S();
  if (!s.crowd.IsReady() || s.agents.empty()) return;
  // One pass over the objects after the move, not one before it as well: with thousands of
  // units, each visit of an object is a trip to memory.
  s.crowd.Update(dt);
  const size_t count = s.agents.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) PrefetchObject(s.agents[i + kPrefetchAhead]);
    if (i + kPrefetchAhead / 2 < count) {
      // Half the distance ahead, the agent itself should already be in cache, so reading its
      // object and id here is cheap.
      const NavAgent* soon = s.agents[i + kPrefetchAhead / 2];
      PrefetchObject(&soon->object());
      s.crowd.Prefetch(soon->id_);
    }
    NavAgent* a = s.agents[i];
    if (s.crowd.IsValid(a->id_)) a->SyncWithCrowd(s.crowd);
  }
}

}  // namespace engine
