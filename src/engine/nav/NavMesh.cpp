/*
 * Owns a Detour mesh with its query object and answers nearest-point and path queries in glm
 * types. FromTileData fills a NavMesh, moves hand both pointers on, and Release frees them.
 * FindPath snaps its ends with NearestPoint, finds the corridor of polygons between them and then
 * the corners within it. Vectors go to Detour as the address of their x, so glm::vec3 must be
 * three consecutive floats.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>
#include <utility>

namespace engine {
namespace {

constexpr int kQueryNodes = 4096;  // search nodes of one path query
constexpr int kMaxPathPolygons = 512;

const dtQueryFilter& WalkFilter() {
  static const dtQueryFilter filter;  // every polygon, unit costs
  return filter;
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
  Release();
}

// The members still hold their null initialisers here, so the Release inside the assignment frees
// nothing.
NavMesh::NavMesh(NavMesh&& other) noexcept {
  *this = std::move(other);
}

NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
  // Without this test a move onto itself would free the objects it is meant to keep.
  if (this != &other) {
    Release();
    mesh_ = std::exchange(other.mesh_, nullptr);
    query_ = std::exchange(other.query_, nullptr);
    boundsMin_ = other.boundsMin_;
    boundsMax_ = other.boundsMax_;
  }
  return *this;
}

void NavMesh::Release() {
  // The query refers to the mesh, so it goes first. Nulling both afterwards makes a second Release
  // harmless.
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
}

NavMesh NavMesh::FromTileData(unsigned char* data, int size) {
  NavMesh result;
  dtNavMesh* mesh = dtAllocNavMesh();
  // DT_TILE_FREE_DATA makes the mesh the owner of data once init succeeds. On failure the data
  // still belongs to this function and is freed here.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    if (mesh) dtFreeNavMesh(mesh);
    dtFree(data);
    return result;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
    if (query) dtFreeNavMeshQuery(query);
    // Frees the tile data as well, so there is no dtFree on this path.
    dtFreeNavMesh(mesh);
    return result;
  }
  result.mesh_ = mesh;
  result.query_ = query;
  // The non-const getTile is private in dtNavMesh; the cast selects the public const one.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(0);
  result.boundsMin_ = {tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]};
  result.boundsMax_ = {tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]};
  return result;
}

int NavMesh::PolygonCount() const {
  if (!mesh_) return 0;
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

std::optional<glm::vec3> NavMesh::NearestPoint(glm::vec3 point) const {
  if (!query_) return std::nullopt;
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  query_->findNearestPoly(&point.x, &kSearchHalfExtents.x, &WalkFilter(), &ref, &nearest.x);
  // A ref of 0 is how the search reports that no polygon was found in the box.
  if (ref == 0) {
    // Far off the mesh: search a box that holds the whole mesh as seen from the point.
    const glm::vec3 reach = glm::max(glm::abs(point - boundsMin_), glm::abs(point - boundsMax_));
    // For a point at x = 10 and a mesh from 0 to 4, reach.x is 10 and the box spans -1 to 21.
    const glm::vec3 halfExtents = reach + glm::vec3(1.0f);
    query_->findNearestPoly(&point.x, &halfExtents.x, &WalkFilter(), &ref, &nearest.x);
  }
  if (ref == 0) return std::nullopt;
  return nearest;
}

bool NavMesh::IsOnMesh(glm::vec3 point, float tolerance) const {
  const std::optional<glm::vec3> nearest = NearestPoint(point);
  if (!nearest) return false;
  const glm::vec3 d = *nearest - point;
  // Height gets more slack than x and z: with the default tolerance, 0.11 against 0.01.
  return d.x * d.x + d.z * d.z <= tolerance * tolerance && std::abs(d.y) <= 0.1f + tolerance;
}

std::vector<glm::vec3> NavMesh::FindPath(glm::vec3 from, glm::vec3 to) const {
  std::vector<glm::vec3> corners;
  if (!query_) return corners;
  const std::optional<glm::vec3> start = NearestPoint(from);
  const std::optional<glm::vec3> end = NearestPoint(to);
  if (!start || !end) return corners;
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  const glm::vec3 tight(0.01f, 0.5f, 0.01f);
  // NearestPoint returns no polygon, so a small box around each snapped point finds its reference
  // again.
  query_->findNearestPoly(&start->x, &tight.x, &WalkFilter(), &startRef, nullptr);
  query_->findNearestPoly(&end->x, &tight.x, &WalkFilter(), &endRef, nullptr);
  if (startRef == 0 || endRef == 0) return corners;

  std::vector<dtPolyRef> polys(kMaxPathPolygons);
  int polyCount = 0;
  query_->findPath(startRef, endRef, &start->x, &end->x, &WalkFilter(), polys.data(), &polyCount,
                   kMaxPathPolygons);
  if (polyCount == 0) return corners;
  glm::vec3 target = *end;
  // A corridor cut short by the node or polygon limit also ends in another polygon and is handled
  // the same way.
  if (polys[polyCount - 1] != endRef) {
    // Unreachable: end at the point of the last polygon nearest to the goal.
    query_->closestPointOnPoly(polys[polyCount - 1], &end->x, &target.x, nullptr);
  }
  // Detour writes straight into the vector, which is then cut to the number of corners found.
  corners.resize(kMaxPathPolygons);
  int cornerCount = 0;
  query_->findStraightPath(&start->x, &target.x, polys.data(), polyCount, &corners[0].x, nullptr,
                           nullptr, &cornerCount, kMaxPathPolygons);
  corners.resize(static_cast<size_t>(cornerCount));
  return corners;
}

void NavMesh::ForEachPolygon(const std::function<void(std::span<const glm::vec3>)>& visit) const {
  if (!mesh_) return;
  const dtNavMesh* mesh = mesh_;
  // Reused for each polygon, so the span is valid only during the call to visit.
  std::vector<glm::vec3> corners;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // The other type, an off-mesh connection, is a link between two points and has no surface.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      corners.clear();
      for (int v = 0; v < poly.vertCount; ++v) {
        // Vertices are stored as flat floats: vertex 5 starts at index 15.
        const float* xyz = &tile->verts[poly.verts[v] * 3];
        corners.emplace_back(xyz[0], xyz[1], xyz[2]);
      }
      visit(corners);
    }
  }
}

}  // namespace engine
