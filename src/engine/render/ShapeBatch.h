// ShapeBatch: many copies of one procedural shape that their owner places directly, without a
// scene object or a component for each (a particle system's particles).
//
// The owner writes `instances` (the world matrix of each copy and its colour; an alpha below 1
// blends) and keeps the batch shown while it has something to draw. The scene pass draws a
// shown batch's copies with the mesh renderers of the same shape and lighting, in their
// instanced calls, chosen by size for detail and sorted like them. The batch leaves the list
// the scene pass walks when hidden or destroyed.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/ProceduralMeshes.h"

namespace engine {

class ShapeBatch {
 public:
  struct Instance {
    glm::mat4 model{1.0f};  // unit shape to world
    Color color{1.0f};
  };

  MeshShape mesh = MeshShape::Sphere;
  bool lit = false;
  std::vector<Instance> instances;

  ShapeBatch() = default;
  ShapeBatch(const ShapeBatch&) = delete;
  ShapeBatch& operator=(const ShapeBatch&) = delete;
  ~ShapeBatch();

  void Show();  // drawn from the next frame on
  void Hide();
  bool shown() const { return registered_; }

 private:
  friend class RenderRegistry;
  bool registered_ = false;
  size_t registrySlot_ = 0;
};

}  // namespace engine
