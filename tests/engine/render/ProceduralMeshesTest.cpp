/*
 * Checks the geometry that ProceduralMeshes builds, working on the vertex and index data alone. A
 * parameterised suite applies the general rules on bounds, normals, winding and triangle budget to
 * eight shapes at three details. The plain tests after it cover what holds for single shapes or
 * between details. The Speck detail is outside the parameter grid and is checked on the disc only.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/ProceduralMeshes.h"

using namespace engine;

namespace {

// Every shape at every detail.
class ProceduralMeshesTest : public testing::TestWithParam<std::tuple<MeshShape, MeshDetail>> {
 protected:
  static MeshData Built() {
    return ProceduralMeshes::Build(std::get<0>(GetParam()), std::get<1>(GetParam()));
  }
};

TEST_P(ProceduralMeshesTest, FitsTheUnitCubeWithUnitNormals) {
  const MeshData mesh = Built();
  ASSERT_FALSE(mesh.vertices.empty());
  // The bounds start inside out and far beyond a unit cube, so the first vertex replaces both.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  EXPECT_GE(lo.x, -0.5f - 1e-4f);
  EXPECT_LE(hi.x, 0.5f + 1e-4f);
  EXPECT_GE(lo.y, -0.5f - 1e-4f);
  EXPECT_LE(hi.y, 0.5f + 1e-4f);
  EXPECT_GE(lo.z, -0.5f - 1e-4f);
  EXPECT_LE(hi.z, 0.5f + 1e-4f);
  // Centred: the shape reaches both sides of each horizontal axis equally.
  EXPECT_NEAR(lo.x, -hi.x, 1e-3f);
  EXPECT_NEAR(lo.z, -hi.z, 1e-3f);
}

TEST_P(ProceduralMeshesTest, TrianglesWindCounterClockwiseSeenFromOutside) {
  const MeshData mesh = Built();
  // Only whole triangles may follow, or the reads at i + 1 and i + 2 would run past the end.
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    // The cross product points to the side from which a, b, c run counter-clockwise: (0,0,0),
    // (0,0,1), (1,0,0) gives (0,1,0), facing up. Adding the three normals gives one outward
    // direction even where they differ across a curved face. A triangle without area gives zero
    // and fails too.
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
  }
}

TEST_P(ProceduralMeshesTest, IsLowPoly) {
  const MeshData mesh = Built();
  EXPECT_LE(mesh.indices.size() / 3, 1200u);  // thousands of units share each shape
}

// Eight shapes at three details make 24 parameter pairs, and each of the three tests above runs on
// every pair.
INSTANTIATE_TEST_SUITE_P(
    EveryShape, ProceduralMeshesTest,
    testing::Combine(testing::Values(MeshShape::Plane, MeshShape::Box, MeshShape::RoundedBox,
                                     MeshShape::Cylinder, MeshShape::Cone, MeshShape::Sphere,
                                     MeshShape::Capsule, MeshShape::Disc),
                     testing::Values(MeshDetail::Full, MeshDetail::Low, MeshDetail::Tiny)));

TEST(ProceduralMeshes, RoundShapesAtLowDetailHaveAtMostHalfTheTrianglesAndTinyFewerStill) {
  for (MeshShape shape : {MeshShape::RoundedBox, MeshShape::Cylinder, MeshShape::Cone,
                          MeshShape::Sphere, MeshShape::Capsule, MeshShape::Disc}) {
    const size_t full = ProceduralMeshes::Build(shape, MeshDetail::Full).indices.size();
    const size_t low = ProceduralMeshes::Build(shape, MeshDetail::Low).indices.size();
    const size_t tiny = ProceduralMeshes::Build(shape, MeshDetail::Tiny).indices.size();
    // Index counts can stand for triangle counts, as both sides have three per triangle. Low must
    // be at most half of Full, while Tiny only has to stay no higher than Low.
    EXPECT_LE(low * 2, full) << static_cast<int>(shape);
    EXPECT_LE(tiny, low) << static_cast<int>(shape);
  }
}

TEST(ProceduralMeshes, TheDiscLiesFlatFacingUp) {
  for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Tiny, MeshDetail::Speck}) {
    for (const MeshVertex& v : ProceduralMeshes::Build(MeshShape::Disc, detail).vertices) {
      EXPECT_EQ(v.position.y, 0.0f);
      EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    }
  }
}

TEST(ProceduralMeshes, ADiscsSpeckIsTwoTrianglesCoveringTheDiscsArea) {
  const MeshData speck = ProceduralMeshes::Build(MeshShape::Disc, MeshDetail::Speck);
  ASSERT_EQ(speck.indices.size(), 6u);
  float area = 0.0f;
  for (size_t i = 0; i < speck.indices.size(); i += 3) {
    const glm::vec3 a = speck.vertices[speck.indices[i]].position;
    const glm::vec3 b = speck.vertices[speck.indices[i + 1]].position;
    const glm::vec3 c = speck.vertices[speck.indices[i + 2]].position;
    const glm::vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(n.y, 0.0f);  // facing up, as the disc does
    // Half the length of the cross product is the triangle's area.
    area += 0.5f * glm::length(n);
  }
  // With a radius of 0.5 the area is about 0.785, which a square reaches with sides of about
  // 0.886. The speck matches the disc in area, not in outline.
  EXPECT_NEAR(area, 3.14159265f * 0.25f, 1e-4f);  // a disc of diameter 1
}

TEST(ProceduralMeshes, ThePlaneFacesUpAtGroundLevel) {
  const MeshData plane = ProceduralMeshes::Plane();
  for (const MeshVertex& v : plane.vertices) {
    EXPECT_EQ(v.position.y, 0.0f);
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  }
}

TEST(ProceduralMeshes, TheCapsuleIsHalfAsWideAsItIsTall) {
  const MeshData capsule = ProceduralMeshes::Capsule();
  float width = 0, height = 0;
  for (const MeshVertex& v : capsule.vertices) {
    // Doubling the largest distance from the axis gives the full extent only because the shape is
    // centred on the origin.
    width = std::max(width, 2 * std::abs(v.position.x));
    height = std::max(height, 2 * std::abs(v.position.y));
  }
  EXPECT_NEAR(width, 0.5f, 1e-3f);
  EXPECT_NEAR(height, 1.0f, 1e-3f);
}

}  // namespace
