// MeshRenderer: draws one of the procedural shapes at its object's world pose.
//
// Content fields: "mesh" (plane, box, roundedBox, cylinder, cone, sphere, capsule, disc), "color",
// "lit" (false: flat colour, no light), "alpha" (below 1 blends, drawn after the opaque scene
// from back to front), "shadow" (a soft blob on the ground under the object), "shadowSize"
// (blob diameter in world units; 0 takes the object's footprint), "size" and "offset" (the shape's
// size and centre in the object's local space). Renderers of the same shape and lighting draw
// together in one instanced call whatever their colours.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  Color color{1.0f};
  bool lit = true;
  float alpha = 1.0f;
  bool shadow = false;
  float shadowSize = 0.0f;  // world units; 0: from the object's footprint
  glm::vec3 size{1.0f};     // local units
  glm::vec3 offset{0.0f};   // local units

  // The matrix that places the unit shape in the world.
  glm::mat4 ShapeToWorld() const;

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

 private:
  friend class RenderRegistry;
  friend class SceneRenderer;
  bool registered_ = false;
  size_t registrySlot_ = 0;
  // What the scene pass drew of it last time, and for how many frames in a row it has been
  // exactly that: a shape that stands still joins the still part of the picture.
  glm::mat4 drawnModel_{0.0f};
  glm::vec4 drawnColor_{-1.0f};
  int unchangedFrames_ = 0;
};

}  // namespace engine
