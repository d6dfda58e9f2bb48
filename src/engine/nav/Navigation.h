#pragma once
// Navigation: the level's navigation mesh and its crowd.
//
// When a stage has been instantiated, the game calls Navigation::Build(stageRoot): the active
// NavWalkable components under the root give the walkable surface, the active NavObstacle
// components are cut out of it, Recast builds the mesh, and every enabled NavAgent joins the
// crowd. Each frame, after the routines (frame phase 7), the crowd moves and the agents'
// objects follow. Building again (the next level) replaces mesh and crowd.

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/nav/Crowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavAgent;
class SceneObject;

class Navigation {
 public:
  // Builds the mesh from the walkable and obstacle components under `root`. Returns false and
  // logs a warning when nothing walkable was found; agents then stand still.
  static bool Build(SceneObject& root, const NavBuildSettings& settings = {},
                    const CrowdSettings& crowdSettings = {});
  static void Clear();  // no mesh, an empty crowd

  static bool IsReady();
  static const NavMesh& Mesh();
  static Crowd& crowd();
  static std::optional<glm::vec3> NearestPoint(glm::vec3 point);
  // Computes the way to a destination ahead of its first use (a few milliseconds each), say
  // for every goal the agents walk to right after Build, instead of in the frame of the first
  // spawn.
  static void PrepareDestination(glm::vec3 point);
  static std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to);

  // --- For the engine and NavAgent
  static void Update(float dt);  // its frame system: move the crowd, then the objects
  static void Register(NavAgent& agent);
  static void Unregister(NavAgent& agent);
  static int AgentCount();
};

}  // namespace engine
