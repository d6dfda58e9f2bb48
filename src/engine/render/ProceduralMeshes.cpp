#include "engine/render/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class MeshBuilder {
 public:
  uint16_t Vertex(glm::vec3 position, glm::vec3 normal) {
    data_.vertices.push_back({position, glm::normalize(normal)});
    return static_cast<uint16_t>(data_.vertices.size() - 1);
  }
  // A triangle, turned if needed so that it winds counter-clockwise around the normals.
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    const auto& v = data_.vertices;
    const glm::vec3 geometric =
        glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(geometric, geometric) < 1e-14f) return;  // degenerate (a pole)
    const glm::vec3 outward = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(geometric, outward) < 0.0f) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  MeshData Take() { return std::move(data_); }

 private:
  MeshData data_;
};

glm::vec3 Ring(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A flat disc facing up (+1) or down (-1) at height y: a fan from one point of its rim, two
// triangles fewer than a fan from the centre for the same outline.
void Cap(MeshBuilder& b, int segments, float radius, float y, float facing) {
  const glm::vec3 n(0, facing, 0);
  std::vector<uint16_t> rim;
  for (int i = 0; i < segments; ++i)
    rim.push_back(b.Vertex(Ring(2 * kPi * i / segments, radius, y), n));
  for (int i = 1; i + 1 < segments; ++i) b.Triangle(rim[0], rim[i], rim[i + 1]);
}

// Rings of (radius, y, normal) joined into a surface of revolution around y.
struct Profile {
  float radius, y;
  glm::vec2 normal;  // (outward, up)
};
void Revolve(MeshBuilder& b, int segments, const std::vector<Profile>& profile) {
  std::vector<std::vector<uint16_t>> rows;
  for (const Profile& p : profile) {
    std::vector<uint16_t> row;
    for (int i = 0; i <= segments; ++i) {
      const float a = 2 * kPi * i / segments;
      row.push_back(b.Vertex(Ring(a, p.radius, p.y), Ring(a, p.normal.x, p.normal.y)));
    }
    rows.push_back(std::move(row));
  }
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int i = 0; i < segments; ++i) {
      b.Quad(rows[r][i], rows[r][i + 1], rows[r + 1][i + 1], rows[r + 1][i]);
    }
  }
}

}  // namespace

bool ProceduralMeshes::FacesTheCamera(MeshShape shape, MeshDetail detail) {
  return IsCutOut(shape, detail) || (shape == MeshShape::Sphere && detail == MeshDetail::Tiny);
}

bool ProceduralMeshes::IsCutOut(MeshShape shape, MeshDetail detail) {
  return detail == MeshDetail::Speck && (shape == MeshShape::Sphere || shape == MeshShape::Capsule);
}

namespace {

// Around-the-axis segments of the round shapes' lower details: a speck's four make a square
// prism or pyramid, which at a few pixels reads as round.
int RoundSegments(MeshDetail detail) {
  return detail == MeshDetail::Low ? 10 : detail == MeshDetail::Tiny ? 6 : 4;
}

}  // namespace

MeshData ProceduralMeshes::Build(MeshShape shape, MeshDetail detail) {
  if (IsCutOut(shape, detail)) return FacingSquare();
  if (shape == MeshShape::Sphere && detail == MeshDetail::Tiny) return FacingSphere();
  const bool full = detail == MeshDetail::Full, speck = detail == MeshDetail::Speck;
  const bool tiny = detail >= MeshDetail::Tiny;
  switch (shape) {
    case MeshShape::Plane:
      return Plane();
    case MeshShape::Box:
      return Box();
    case MeshShape::RoundedBox:
      return full ? RoundedBox() : speck ? Box() : RoundedBox(0.15f, 1);
    case MeshShape::Cylinder:
      return full ? Cylinder() : Cylinder(RoundSegments(detail));
    case MeshShape::Cone:
      return full ? Cone() : Cone(RoundSegments(detail));
    case MeshShape::Sphere:
      return full ? Sphere() : Sphere(10, 6);
    case MeshShape::Capsule:
      return full ? Capsule() : tiny ? Capsule(6, 1) : Capsule(10, 2);
    case MeshShape::Disc:
      return full ? Disc() : speck ? SpeckDisc() : Disc(RoundSegments(detail));
  }
  return Box();
}

MeshData ProceduralMeshes::Plane() {
  MeshBuilder b;
  const glm::vec3 up(0, 1, 0);
  b.Quad(b.Vertex({-0.5f, 0, -0.5f}, up), b.Vertex({0.5f, 0, -0.5f}, up),
         b.Vertex({0.5f, 0, 0.5f}, up), b.Vertex({-0.5f, 0, 0.5f}, up));
  return b.Take();
}

MeshData ProceduralMeshes::Box() {
  MeshBuilder b;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f), u(0.0f), v(0.0f);
      n[axis] = side;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const glm::vec3 c = n * 0.5f;
      b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n),
             b.Vertex(c - u + v, n));
    }
  }
  return b.Take();
}

MeshData ProceduralMeshes::RoundedBox(float radius, int edgeSteps) {
  // Each face is a grid whose outer cells bend around the edges: points of the unit cube are
  // pulled onto a box of half size (0.5 - radius) grown by the radius.
  const float inner = 0.5f - radius;
  std::vector<float> coords;
  for (int i = edgeSteps; i >= 1; --i) {
    coords.push_back(-inner - radius * std::tan(kPi / 4 * i / edgeSteps));
  }
  coords.push_back(-inner);
  coords.push_back(inner);
  for (int i = 1; i <= edgeSteps; ++i) {
    coords.push_back(inner + radius * std::tan(kPi / 4 * i / edgeSteps));
  }
  const int n = static_cast<int>(coords.size());
  MeshBuilder b;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      std::vector<uint16_t> grid;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          glm::vec3 p(0.0f);
          p[axis] = side * 0.5f;
          p[(axis + 1) % 3] = coords[i];
          p[(axis + 2) % 3] = coords[j];
          const glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
          const glm::vec3 normal = glm::normalize(p - core);
          grid.push_back(b.Vertex(core + normal * radius, normal));
        }
      }
      for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
          b.Quad(grid[j * n + i], grid[j * n + i + 1], grid[(j + 1) * n + i + 1],
                 grid[(j + 1) * n + i]);
        }
      }
    }
  }
  return b.Take();
}

MeshData ProceduralMeshes::Cylinder(int segments) {
  MeshBuilder b;
  Revolve(b, segments, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}});
  Cap(b, segments, 0.5f, 0.5f, 1.0f);
  Cap(b, segments, 0.5f, -0.5f, -1.0f);
  return b.Take();
}

MeshData ProceduralMeshes::Cone(int segments) {
  MeshBuilder b;
  const glm::vec2 slope = glm::normalize(glm::vec2(1.0f, 0.5f));
  Revolve(b, segments, {{0.5f, -0.5f, slope}, {0.0f, 0.5f, slope}});
  Cap(b, segments, 0.5f, -0.5f, -1.0f);
  return b.Take();
}

MeshData ProceduralMeshes::Sphere(int segments, int rings) {
  MeshBuilder b;
  std::vector<Profile> profile;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * r / rings - kPi / 2;  // from the bottom pole up
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}});
  }
  Revolve(b, segments, profile);
  return b.Take();
}

MeshData ProceduralMeshes::FacingSphere(int segments) {
  MeshBuilder b;
  const uint16_t centre = b.Vertex({0, 0, 0}, {0, 0, 1});
  std::vector<uint16_t> rim;
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * i / segments;
    rim.push_back(
        b.Vertex({0.5f * std::cos(a), 0.5f * std::sin(a), 0}, {std::cos(a), std::sin(a), 0}));
  }
  for (int i = 0; i < segments; ++i) b.Triangle(centre, rim[i], rim[(i + 1) % segments]);
  return b.Take();
}

MeshData ProceduralMeshes::FacingSquare() {
  MeshBuilder b;
  const glm::vec3 out(0, 0, 1);
  b.Quad(b.Vertex({-0.5f, -0.5f, 0}, out), b.Vertex({0.5f, -0.5f, 0}, out),
         b.Vertex({0.5f, 0.5f, 0}, out), b.Vertex({-0.5f, 0.5f, 0}, out));
  return b.Take();
}

MeshData ProceduralMeshes::Disc(int segments) {
  MeshBuilder b;
  Cap(b, segments, 0.5f, 0.0f, 1.0f);
  return b.Take();
}

// Four corners on a circle a little wider than the disc's, so that the square covers as much as
// the disc: at a few pixels the two look alike, and it is two triangles where the tiny disc has
// four.
MeshData ProceduralMeshes::SpeckDisc() {
  MeshBuilder b;
  Cap(b, 4, 0.5f * std::sqrt(kPi / 2), 0.0f, 1.0f);
  return b.Take();
}

MeshData ProceduralMeshes::Capsule(int segments, int capRings) {
  constexpr float kRadius = 0.25f;
  constexpr float kHalfBody = 0.5f - kRadius;
  MeshBuilder b;
  std::vector<Profile> profile;
  for (int r = 0; r <= capRings; ++r) {  // bottom half sphere
    const float phi = kPi / 2 * r / capRings - kPi / 2;
    profile.push_back({kRadius * std::cos(phi),
                       -kHalfBody + kRadius * std::sin(phi),
                       {std::cos(phi), std::sin(phi)}});
  }
  for (int r = 0; r <= capRings; ++r) {  // top half sphere
    const float phi = kPi / 2 * r / capRings;
    profile.push_back({kRadius * std::cos(phi),
                       kHalfBody + kRadius * std::sin(phi),
                       {std::cos(phi), std::sin(phi)}});
  }
  Revolve(b, segments, profile);
  return b.Take();
}

}  // namespace engine
