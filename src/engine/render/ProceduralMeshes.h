// ProceduralMeshes: the low-poly shapes every mesh renderer draws.
//
// Every shape fits the unit cube centred on the origin, so an object's scale is its size:
//   plane       1 × 1 on the XZ plane at y = 0, facing up
//   box         1 × 1 × 1
//   roundedBox  1 × 1 × 1 with edges rounded at a radius of 0.15
//   cylinder    diameter 1, height 1, along y
//   cone        base of diameter 1 at y = -0.5, tip at y = +0.5
//   sphere      diameter 1
//   capsule     diameter 0.5, height 1 (half spheres on a cylinder), along y
// Triangles wind counter-clockwise around their outward normal.
//
// The round shapes come in four levels of detail: full, a lower one with about a fifth of the
// triangles for shapes that cover few pixels (a small object seen from afar), a tiny one for
// a few pixels and a speck for fewer. The flat shapes (plane, box) have one. The tiny sphere is
// a facing sphere: a flat disc in the XY plane, facing +z, with the normals of a sphere's half
// seen from the front (out of the disc at its centre, outward along its rim), which the scene
// pass turns toward the camera. As specks, a ball and a capsule are cut-outs: a facing square
// of two triangles (in the XY plane, facing +z) that the scene pass turns toward the camera and
// the pixel shader trims to the shape's outline and lights as the shape's front. A software
// rasteriser pays mostly by the triangle for shapes this small, so a crowd of them costs a
// fraction of what their own meshes would. A disc's speck is a square of the disc's area, two
// triangles (a spark, a puff, a unit's rim far away); a cylinder's and a cone's go four
// segments around, and a rounded box's is a plain box.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class MeshShape : uint8_t { Plane, Box, RoundedBox, Cylinder, Cone, Sphere, Capsule, Disc };
constexpr int kMeshShapeCount = 8;

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// Low for shapes a few dozen pixels high, Tiny for a few pixels (a unit in a crowd, a spark),
// Speck for fewer (a unit far down the lane).
enum class MeshDetail : uint8_t { Full, Low, Tiny, Speck };
constexpr int kMeshDetailCount = 4;

class ProceduralMeshes {
 public:
  static MeshData Build(MeshShape shape, MeshDetail detail = MeshDetail::Full);
  // Whether that shape at that detail is drawn as a square cut to its outline (a ball's or a
  // capsule's speck) rather than as its own mesh.
  static bool IsCutOut(MeshShape shape, MeshDetail detail);
  // Whether that shape at that detail is turned toward the camera by the scene pass.
  static bool FacesTheCamera(MeshShape shape, MeshDetail detail);

  static MeshData Plane();
  static MeshData Box();
  static MeshData RoundedBox(float radius = 0.15f, int edgeSteps = 3);
  static MeshData Cylinder(int segments = 24);
  static MeshData Cone(int segments = 24);
  static MeshData Sphere(int segments = 24, int rings = 16);
  static MeshData Capsule(int segments = 20, int capRings = 6);
  static MeshData Disc(int segments = 24);  // flat, facing up, at ground level
  static MeshData SpeckDisc();              // a square of a disc's area, turned 45 degrees
  static MeshData FacingSphere(int segments = 8);
  static MeshData FacingSquare();  // 1 × 1 in the XY plane, facing +z
};

}  // namespace engine
