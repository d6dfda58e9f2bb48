#pragma once
// NavMesh: the walkable surface of a level as convex polygons, and the queries over it (nearest
// point, path). Made by NavMeshBuilder when a level loads; a default NavMesh is empty and answers
// every query with "none". Distances are world units; y is up.

#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavMesh {
 public:
  // How far around a point the nearest-point search looks first (world units, half sizes);
  // when nothing is found there it looks over the whole mesh.
  static constexpr glm::vec3 kSearchHalfExtents{0.5f, 1.0f, 0.5f};

  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&& other) noexcept;
  NavMesh& operator=(NavMesh&& other) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  bool IsValid() const { return mesh_ != nullptr; }
  glm::vec3 BoundsMin() const { return boundsMin_; }
  glm::vec3 BoundsMax() const { return boundsMax_; }
  int PolygonCount() const;

  // The point of the mesh nearest to `point`, or none on an empty mesh.
  std::optional<glm::vec3> NearestPoint(glm::vec3 point) const;
  // True when `point` lies over the mesh (x, z) within `tolerance`, at about its height.
  bool IsOnMesh(glm::vec3 point, float tolerance = 0.01f) const;
  // The corners of the shortest path from `from` to `to`, both ends included, each end moved
  // to the nearest point of the mesh. When `to` cannot be reached the path ends at the
  // reachable point nearest to it. Empty on an empty mesh.
  std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to) const;

  // Calls `visit` with the corners of every polygon (counter-clockwise seen from above).
  void ForEachPolygon(const std::function<void(std::span<const glm::vec3>)>& visit) const;

  // The library objects, for tools and benchmarks that drive them directly.
  dtNavMesh* DetourMesh() const { return mesh_; }
  dtNavMeshQuery* DetourQuery() const { return query_; }

  // Takes over tile data made by dtCreateNavMeshData (NavMeshBuilder's last step).
  static NavMesh FromTileData(unsigned char* data, int size);

 private:
  void Release();

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
};

}  // namespace engine
