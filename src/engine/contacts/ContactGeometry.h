#pragma once
// ContactGeometry: the exact overlap and ray tests between trigger shapes, in world units.
// Boxes are oriented: a centre, a rotation and half extents along the box's own axes.
// Touching surfaces count as overlapping.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace engine {

struct SphereShape {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
};

struct BoxShape {
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // unit length
  glm::vec3 halfExtents{0.0f};
};

namespace geometry {

bool Overlaps(const SphereShape& a, const SphereShape& b);
bool Overlaps(const SphereShape& sphere, const BoxShape& box);
bool Overlaps(const BoxShape& a, const BoxShape& b);  // separating-axis test

// Distance along a unit `direction` from `origin` to the first point of the shape, or none.
// A ray that starts inside a shape hits it at distance 0.
std::optional<float> RayDistance(glm::vec3 origin, glm::vec3 direction, const SphereShape& sphere);
std::optional<float> RayDistance(glm::vec3 origin, glm::vec3 direction, const BoxShape& box);

}  // namespace geometry
}  // namespace engine
