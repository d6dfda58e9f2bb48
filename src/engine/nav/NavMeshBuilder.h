#pragma once
// NavMeshBuilder: turns a level's walkable geometry into a NavMesh with Recast.
//
// Give it the walkable surfaces (triangles, or boxes whose tops are walked on) and the
// obstacles (boxes carved out of the surface below them), then Build(). The walkable area is
// shrunk by the agent radius, so an agent's centre anywhere on the mesh keeps its body clear of
// edges and obstacles. The defaults fit the battlefield: about 4 by 9 world units, units about
// 0.15 tall with a radius of 0.05.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

struct NavBuildSettings {
  float cellSize = 0.04f;       // world units per raster cell across
  float cellHeight = 0.02f;     // world units per raster cell up
  float agentRadius = 0.05f;    // the walkable area keeps this far from edges and obstacles
  float agentHeight = 0.15f;    // clearance an agent needs
  float agentMaxClimb = 0.04f;  // highest step walked up
  float agentMaxSlope = 45.0f;  // degrees
  float maxEdgeLength = 1.0f;   // world units; longer polygon edges are split
  float maxSimplificationError = 0.05f;  // world units a polygon edge may stray from the raster
  float minRegionArea = 0.02f;           // square world units; smaller islands are dropped
};

// An oriented box in world units.
struct NavBox {
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 halfExtents{0.5f};
};

class NavMeshBuilder {
 public:
  explicit NavMeshBuilder(NavBuildSettings settings = {});

  void AddWalkableTriangles(std::span<const glm::vec3> vertices, std::span<const int> indices);
  void AddWalkableBox(const NavBox& box);  // its top face (a flat box: a plane) is walked on
  void AddObstacle(const NavBox& box);     // the surface under it is removed

  int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
  int ObstacleCount() const { return static_cast<int>(obstacles_.size()); }

  // Runs Recast and Detour's tile build. An empty or failed build logs a warning and returns an
  // empty NavMesh.
  NavMesh Build() const;

 private:
  NavBuildSettings settings_;
  std::vector<float> vertices_;  // x, y, z triples
  std::vector<int> indices_;
  std::vector<NavBox> obstacles_;
};

}  // namespace engine
