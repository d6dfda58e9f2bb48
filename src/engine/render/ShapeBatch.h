// ShapeBatch: many copies of one procedural shape that their owner places directly, without a
// scene object or a component for each (a particle system's particles).
//
// The owner either writes the copies itself (`WriteInstances`: the world matrix of each copy
// and its colour; an alpha below 1 blends), or gives the batch a placer and marks it stale
// whenever what it places has changed: the copies are then placed only when someone reads
// them (the scene pass of a drawn frame), so a frame nobody draws never places them. Either
// way the owner keeps the batch shown while it has something to draw. The scene pass draws a
// shown batch's copies with the mesh renderers of the same shape and lighting, in their
// instanced calls, chosen by size for detail and sorted like them. The batch leaves the list
// the scene pass walks when hidden or destroyed.
#pragma once

#include <cstddef>
#include <functional>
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
  // Writes every copy into the list (sizing it); called on a read while the batch is stale.
  using Placer = std::function<void(std::vector<Instance>& copies)>;

  MeshShape mesh = MeshShape::Sphere;
  bool lit = false;

  ShapeBatch() = default;
  ShapeBatch(const ShapeBatch&) = delete;
  ShapeBatch& operator=(const ShapeBatch&) = delete;
  ~ShapeBatch();

  // The copies as drawn now: a stale batch asks its placer for them first.
  const std::vector<Instance>& instances() const;
  // The list for an owner that writes its copies itself; they count as current from now on.
  std::vector<Instance>& WriteInstances();
  void SetPlacer(Placer placer);
  void MarkStale() { stale_ = placer_ != nullptr; }  // the placer's copies are out of date
  bool stale() const { return stale_; }

  void Show();  // drawn from the next frame on
  void Hide();
  bool shown() const { return registered_; }

 private:
  friend class RenderRegistry;
  mutable std::vector<Instance> instances_;
  mutable bool stale_ = false;
  Placer placer_;
  bool registered_ = false;
  size_t registrySlot_ = 0;
};

}  // namespace engine
