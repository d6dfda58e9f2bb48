/*
 * Turns triangles and obstacle boxes into a NavMesh with Recast and Detour. The Add methods
 * collect geometry, which Build reads without changing it, so Build can run again after more is
 * added. In Build each stage feeds the next: height field, compact field, regions, contours,
 * polygons, detail mesh and tile data. A stage that fails returns through Fail, which logs a
 * warning and gives back an empty NavMesh.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <memory>
#include <string>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Detour stores at most DT_VERTS_PER_POLYGON vertices per polygon, and dtCreateNavMeshData refuses
// a larger nvp.
constexpr int kVertsPerPolygon = 6;
constexpr unsigned short kWalkFlag = 1;

// One deleter with an overload for each Recast type lets every early return in Build free the
// stages made so far.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// The eight corners of a box, in the order the triangle table below uses.
std::array<glm::vec3, 8> Corners(const NavBox& box) {
  const glm::mat3 r = glm::mat3_cast(box.rotation);
  std::array<glm::vec3, 8> corners;
  // Bit 0 of the index picks the side in x, bit 1 in y and bit 2 in z: corner 6 is low x, high y,
  // high z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[i] = box.center + r * (sign * box.halfExtents);
  }
  return corners;
}

NavMesh Fail(const std::string& why) {
  Log::Warning("Navigation mesh not built: " + why);
  return NavMesh();
}

}  // namespace

NavMeshBuilder::NavMeshBuilder(NavBuildSettings settings) : settings_(settings) {}

void NavMeshBuilder::AddWalkableTriangles(std::span<const glm::vec3> vertices,
                                          std::span<const int> indices) {
  // Incoming indices count from 0 within their own call. After a first box of 8 vertices, index 2
  // of the next one becomes 10. The base must be taken before the new vertices are inserted.
  const int base = static_cast<int>(vertices_.size() / 3);
  for (const glm::vec3& v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  for (int index : indices) indices_.push_back(base + index);
}

void NavMeshBuilder::AddWalkableBox(const NavBox& box) {
  const std::array<glm::vec3, 8> corners = Corners(box);
  if (box.halfExtents.y < 1e-4f) {  // a plane: its top face alone
    static constexpr int kTop[] = {2, 6, 7, 2, 7, 3};
    AddWalkableTriangles(corners, kTop);
    return;
  }
  // The top face winds so that its normal points up, which makes it floor; the sides are
  // too steep to walk on.
  static constexpr int kTriangles[] = {
      2, 6, 7, 2, 7, 3,  // +y
      0, 1, 5, 0, 5, 4,  // -y
      1, 3, 7, 1, 7, 5,  // +x
      0, 4, 6, 0, 6, 2,  // -x
      4, 5, 7, 4, 7, 6,  // +z
      0, 2, 3, 0, 3, 1,  // -z
  };
  // Faces that are no floor still matter: Build rasterizes them as unwalkable, so they take up
  // space and limit the headroom beneath them.
  AddWalkableTriangles(corners, kTriangles);
}

void NavMeshBuilder::AddObstacle(const NavBox& box) {
  obstacles_.push_back(box);
}

NavMesh NavMeshBuilder::Build() const {
  if (indices_.empty()) return Fail("no walkable geometry (mark the ground walkable)");
  const NavBuildSettings& s = settings_;
  const int vertexCount = static_cast<int>(vertices_.size() / 3);
  const int triangleCount = TriangleCount();

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast counts these in cells. Height and radius round up and climb rounds down, so the agent
  // is not given less room or a higher step than the settings ask for: with cells 0.2 high, a
  // height of 0.5 becomes 3 and a climb of 0.5 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxSimplificationError / s.cellSize;
  // An area in cells: 1 square unit with cells of 0.5 is 4 cells, and the merge limit is then 16.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = cfg.minRegionArea * 4;
  cfg.maxVertsPerPoly = kVertsPerPolygon;
  // Unlike the cell counts above, the two detail settings are in world units.
  cfg.detailSampleDist = s.cellSize * 6.0f;
  cfg.detailSampleMaxError = s.cellHeight;
  // The bounds come from the walkable geometry alone; obstacles do not widen the grid.
  rcCalcBounds(vertices_.data(), vertexCount, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Passing false turns off Recast's own log and timers.
  rcContext ctx(false);
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return Fail("out of memory for the height field");
  }
  // rcMarkWalkableTriangles sets the triangles that are flat enough and leaves the rest as they
  // were, so they must start as RC_NULL_AREA.
  std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices_.data(), vertexCount,
                          indices_.data(), triangleCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, vertices_.data(), vertexCount, indices_.data(), areas.data(),
                            triangleCount, *solid, cfg.walkableClimb)) {
    return Fail("the walkable geometry could not be rasterized");
  }
  // This filter makes low obstacles walkable where an agent can step onto them. It has to run
  // before the ledge filter, whose removals it could otherwise undo.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return Fail("the compact height field could not be built");
  }
  // Obstacles first, so that the erosion below also keeps agents clear of them.
  for (const NavBox& obstacle : obstacles_) {
    const std::array<glm::vec3, 8> c = Corners(obstacle);
    float low = c[0].y;
    float high = c[0].y;
    for (const glm::vec3& p : c) {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    // The footprint: the hull of the corners seen from above, for a box turned about y only
    // the four bottom corners (counter-clockwise).
    const float footprint[] = {c[0].x, low, c[0].z, c[4].x, low, c[4].z,
                               c[5].x, low, c[5].z, c[1].x, low, c[1].z};
    // The range starts one climb below the box, so a box slightly above the floor still blocks it:
    // with low at 0.2 and a climb of 0.3, floor at 0 lies in the range from -0.1. Floor above the
    // top of the box stays walkable.
    rcMarkConvexPolyArea(&ctx, footprint, 4, low - s.agentMaxClimb, high, RC_NULL_AREA, *chf);
  }
  // The order is fixed: erosion shrinks the walkable area by the agent's radius, the distance
  // field measures from the borders that remain, and the regions grow from that field.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return Fail("the walkable regions could not be built");
  }
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return Fail("the region contours could not be built");
  }
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
    return Fail("the polygon mesh could not be built");
  }
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  // Heights are sampled from the compact field, so chf must still be alive here.
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    return Fail("the detail mesh could not be built");
  }
  // Checked before the tile is made, so that an empty result gets its own message.
  if (polys->npolys == 0) return Fail("nothing walkable is left after the obstacles and margins");
  for (int i = 0; i < polys->npolys; ++i) {
    // The default dtQueryFilter that NavMesh uses passes a polygon only when one of its flag bits
    // is set. With all flags at 0, every query would come back empty.
    polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  // These pointers refer to arrays owned by polys and detail, which must outlive the
  // dtCreateNavMeshData call. Fields not set below stay zero, which means no off-mesh connections.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour takes the agent's sizes in world units, so the settings are used and not the cell
  // counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    return Fail("the polygon mesh has too many vertices for one tile");
  }
  // FromTileData takes over data even when it fails, so nothing is freed here.
  NavMesh mesh = NavMesh::FromTileData(data, size);
  if (!mesh.IsValid()) return Fail("the navigation data could not be loaded");
  return mesh;
}

}  // namespace engine
