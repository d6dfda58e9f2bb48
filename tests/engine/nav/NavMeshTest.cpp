/*
 * Builds small navigation meshes from boxes and checks which points lie on them, which mesh point
 * is nearest, and how paths bend. BuildLevel feeds Floor, and on request Wall, to a fresh builder,
 * so the tests share no mesh. InsideWall reads its numbers from the same Wall box, which keeps the
 * path check in step with the level. The last test builds from nothing and expects one warning and
 * empty answers.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {
namespace {

// A battlefield-sized floor, 4 by 9 world units, with its top at y = 0.
NavBox Floor() {
  return {{0, -0.05f, -0.5f}, {1, 0, 0, 0}, {2.0f, 0.05f, 4.5f}};
}

// A wall across the middle that leaves a gap at the right-hand edge.
NavBox Wall() {
  // Spans x from -2.0 to 1.2 (-0.4 plus or minus 1.6), so it meets the floor's left edge and the
  // only way past is x 1.2 to 2.0.
  return {{-0.4f, 0.2f, 0}, {1, 0, 0, 0}, {1.6f, 0.2f, 0.1f}};
}

NavMesh BuildLevel(bool withWall) {
  NavMeshBuilder builder;
  builder.AddWalkableBox(Floor());
  if (withWall) builder.AddObstacle(Wall());
  return builder.Build();
}

// Ignores y, since the mesh surface may lie slightly off the floor's top; height is checked on its
// own.
float FlatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Compares along the world axes, which holds only while Wall keeps its identity rotation.
bool InsideWall(glm::vec3 p, float margin) {
  const NavBox w = Wall();
  return std::abs(p.x - w.center.x) < w.halfExtents.x + margin &&
         std::abs(p.z - w.center.z) < w.halfExtents.z + margin;
}

TEST(NavMesh, FloorBecomesAMeshShrunkByTheAgentRadius) {
  const NavMesh mesh = BuildLevel(false);
  ASSERT_TRUE(mesh.IsValid());
  EXPECT_GT(mesh.PolygonCount(), 0);
  EXPECT_NEAR(mesh.BoundsMin().x, -2.0f, 0.1f);
  EXPECT_NEAR(mesh.BoundsMax().z, 4.0f, 0.1f);

  EXPECT_TRUE(mesh.IsOnMesh({0, 0, 0}));
  EXPECT_TRUE(mesh.IsOnMesh({1.85f, 0, 3.85f}));
  EXPECT_FALSE(mesh.IsOnMesh({1.99f, 0, 0})) << "within the agent radius of the edge";
  EXPECT_FALSE(mesh.IsOnMesh({3.0f, 0, 0}));
}

TEST(NavMesh, NearestPointOfAnOffMeshPositionIsOnTheMesh) {
  // The mesh keeps about an agent radius (rounded up to raster cells) from edges and walls.
  const NavMesh mesh = BuildLevel(true);
  struct Case {
    glm::vec3 point;
    glm::vec3 expected;
    float tolerance;
  };
  // Expected values sit about 0.1 inside an edge: 2.0 becomes 1.9, and the wall face at z = -0.1
  // becomes -0.2.
  const Case cases[] = {
      {{0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, 0.01f},     // already on the mesh
      {{0.5f, 0.4f, 0.5f}, {0.5f, 0, 0.5f}, 0.01f},  // above it
      {{3.0f, 0, 1.0f}, {1.9f, 0, 1.0f}, 0.05f},     // beside the floor
      {{40.0f, 0, 1.0f}, {1.9f, 0, 1.0f}, 0.05f},    // far beside it
      {{0.0f, 0, -0.05f}, {0.0f, 0, -0.2f}, 0.05f},  // inside the wall: its nearer side
  };
  for (const Case& c : cases) {
    const std::optional<glm::vec3> nearest = mesh.NearestPoint(c.point);
    ASSERT_TRUE(nearest) << c.point.x << "," << c.point.z;
    EXPECT_LT(FlatDistance(*nearest, c.expected), c.tolerance)
        << c.point.x << "," << c.point.z << " -> " << nearest->x << "," << nearest->z;
    EXPECT_NEAR(nearest->y, 0.0f, 0.03f) << "on the floor's top";
    EXPECT_TRUE(mesh.IsOnMesh(*nearest));
  }
}

TEST(NavMesh, ObstaclesAreCarvedOutWithAMargin) {
  const NavMesh mesh = BuildLevel(true);
  EXPECT_FALSE(mesh.IsOnMesh({0, 0, 0}));
  EXPECT_FALSE(mesh.IsOnMesh({0, 0, 0.13f})) << "closer to the wall than an agent radius";
  EXPECT_TRUE(mesh.IsOnMesh({0, 0, 0.2f}));
  EXPECT_TRUE(mesh.IsOnMesh({1.6f, 0, 0})) << "the gap stays open";
}

TEST(NavMesh, PathGoesAroundTheObstacle) {
  const NavMesh mesh = BuildLevel(true);
  const std::vector<glm::vec3> path = mesh.FindPath({-1, 0, -1}, {-1, 0, 1});
  // Two points would be a single straight segment, so a detour needs at least one corner between
  // them.
  ASSERT_GE(path.size(), 3u) << "a straight line would cross the wall";
  EXPECT_LT(FlatDistance(path.front(), glm::vec3(-1, 0, -1)), 0.01f);
  EXPECT_LT(FlatDistance(path.back(), glm::vec3(-1, 0, 1)), 0.01f);
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    for (float t = 0; t <= 1.0f; t += 0.01f) {
      EXPECT_FALSE(InsideWall(glm::mix(path[i], path[i + 1], t), 0.04f));
    }
  }
  bool throughGap = false;
  for (const glm::vec3& corner : path) throughGap |= corner.x > 1.1f;
  EXPECT_TRUE(throughGap);
}

TEST(NavMesh, EmptyBuildLogsAndAnswersNothing) {
  int warnings = 0;
  const int listener = Log::AddListener(
      [&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning ? 1 : 0; });
  // Listeners still hear messages while the log is quiet, which the count of one relies on.
  Log::SetQuiet(true);
  const NavMesh mesh = NavMeshBuilder().Build();
  Log::SetQuiet(false);
  Log::RemoveListener(listener);
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(mesh.IsValid());
  EXPECT_FALSE(mesh.NearestPoint({0, 0, 0}));
  EXPECT_TRUE(mesh.FindPath({0, 0, 0}, {1, 0, 1}).empty());
}

}  // namespace
}  // namespace engine
