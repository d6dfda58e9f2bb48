/*
 * Tests spheres and oriented boxes for contact, and finds how far along a ray each is first hit.
 * Sphere tests compare squared lengths; tests against a box first move the other shape or the ray
 * into the box's own frame, where its faces lie along the axes. The functions share no state, and
 * their results hold only for unit rotations and, in the ray tests, a unit direction.
 */
#include "engine/contacts/ContactGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine::geometry {

bool Overlaps(const SphereShape& a, const SphereShape& b) {
  const glm::vec3 d = a.center - b.center;
  const float reach = a.radius + b.radius;
  return glm::dot(d, d) <= reach * reach;
}

bool Overlaps(const SphereShape& sphere, const BoxShape& box) {
  // The conjugate undoes the rotation only because the quaternion has unit length.
  const glm::vec3 local = glm::conjugate(box.rotation) * (sphere.center - box.center);
  // The nearest point of the box; a centre inside clamps to itself, so the distance is 0 and even
  // radius 0 overlaps.
  const glm::vec3 closest = glm::clamp(local, -box.halfExtents, box.halfExtents);
  const glm::vec3 d = local - closest;
  return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

bool Overlaps(const BoxShape& a, const BoxShape& b) {
  // Separating axes: the three face normals of each box and their nine cross products,
  // evaluated in a's frame.
  const glm::mat3 ra = glm::mat3_cast(a.rotation);
  const glm::mat3 rb = glm::mat3_cast(b.rotation);
  glm::mat3 r;     // b's axes in a's frame
  glm::mat3 absR;  // padded against parallel edges, whose cross products vanish
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[j][i] = glm::dot(ra[i], rb[j]);
      absR[j][i] = std::abs(r[j][i]) + 1e-6f;
    }
  }
  const glm::vec3 worldOffset = b.center - a.center;
  const glm::vec3 t(glm::dot(worldOffset, ra[0]), glm::dot(worldOffset, ra[1]),
                    glm::dot(worldOffset, ra[2]));
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    const float rb_i = eb[0] * absR[0][i] + eb[1] * absR[1][i] + eb[2] * absR[2][i];
    if (std::abs(t[i]) > ea[i] + rb_i) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra_j = ea[0] * absR[j][0] + ea[1] * absR[j][1] + ea[2] * absR[j][2];
    const float tj = t[0] * r[j][0] + t[1] * r[j][1] + t[2] * r[j][2];
    if (std::abs(tj) > ra_j + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // Reach of each box along the cross product of a's edge i and b's edge j. For parallel edges
      // the distance goes to 0 while the padding keeps the reach positive, so no false gap
      // appears.
      const float reachA = ea[i1] * absR[j][i2] + ea[i2] * absR[j][i1];
      const float reachB = eb[j1] * absR[j2][i] + eb[j2] * absR[j1][i];
      const float distance = std::abs(t[i2] * r[j][i1] - t[i1] * r[j][i2]);
      if (distance > reachA + reachB) return false;
    }
  }
  return true;
}

std::optional<float> RayDistance(glm::vec3 origin, glm::vec3 direction, const SphereShape& sphere) {
  const glm::vec3 m = origin - sphere.center;
  const float c = glm::dot(m, m) - sphere.radius * sphere.radius;
  if (c <= 0.0f) return 0.0f;
  const float b = glm::dot(m, direction);
  if (b > 0.0f) return std::nullopt;  // outside and pointing away
  // Quadratic with leading term 1. From 5 units away, aimed at the centre of a radius 1 sphere: b
  // = -5, c = 24, discriminant 1, distance 4.
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return std::nullopt;
  return -b - std::sqrt(discriminant);
}

std::optional<float> RayDistance(glm::vec3 origin, glm::vec3 direction, const BoxShape& box) {
  const glm::quat toLocal = glm::conjugate(box.rotation);
  const glm::vec3 o = toLocal * (origin - box.center);
  const glm::vec3 d = toLocal * direction;
  // Starting at 0 makes an inside origin return 0 and rejects a box behind the ray, whose exit is
  // negative.
  float enter = 0.0f;
  float exit = INFINITY;
  for (int axis = 0; axis < 3; ++axis) {
    const float e = box.halfExtents[axis];
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, else they set no limit.
    if (std::abs(d[axis]) < 1e-9f) {
      if (o[axis] < -e || o[axis] > e) return std::nullopt;
      continue;
    }
    const float inverse = 1.0f / d[axis];
    float t0 = (-e - o[axis]) * inverse;
    float t1 = (e - o[axis]) * inverse;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  return enter;
}

}  // namespace engine::geometry
